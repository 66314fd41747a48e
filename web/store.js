// The settings store's folder lives in the browser's IndexedDB, so the level
// reached survives a reload: it is read in before the game starts, written
// back after every save and whenever the page is hidden.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['SPINBLADE_DATA_DIR'] = '/data';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('settings-store');
  FS.syncfs(true, function (error) {
    if (error) console.error('Settings: cannot read the browser storage: ' + error);
    removeRunDependency('settings-store');
  });
});

(function () {
  var busy = false;
  var again = false;
  // One write-back at a time; saves that come meanwhile are folded into the next.
  Module['syncStore'] = function () {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, function (error) {
      if (error) console.error('Settings: cannot write the browser storage: ' + error);
      busy = false;
      if (again) {
        again = false;
        Module['syncStore']();
      }
    });
  };
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.hidden && typeof FS !== 'undefined') Module['syncStore']();
    });
  }
})();

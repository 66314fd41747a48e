// Node runs: the program sees the caller's environment (the data folder,
// the font) rather than emscripten's made-up one.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var key in process.env) ENV[key] = process.env[key];
});

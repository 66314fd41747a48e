#!/usr/bin/env python3
"""Serves the web build as a phone needs it: each file's precompressed copy
(.br, else .gz, made by the build) when the browser accepts it, the right
types for the wasm and the manifest, and no caching of the page and its
service worker so a new build is seen on the next visit.

    scripts/serve-web.py [--port 8000] [--bind 0.0.0.0] [--rate BYTES_A_SECOND] [folder, default build-web/src/app]
"""
import argparse
import email.utils
import functools
import http.server
import os
import sys
import threading
import time

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".json": "application/json",
}
# Fetched afresh on every visit: they name the build the other files belong to.
FRESH = {"spinblade.html", "sw.js", "manifest.webmanifest", ""}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        self.sent = (0, None)
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "spinblade.html")
        if not os.path.isfile(path):
            self.send_error(404, "not found")
            return None
        accepted = self.headers.get("Accept-Encoding", "")
        encoding, served = None, path
        # A copy older than its original is left from an earlier build (the
        # compressors keep the original's time, to the second).
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):
            if name in accepted and os.path.isfile(path + suffix) and int(os.path.getmtime(path + suffix)) >= int(os.path.getmtime(path)):
                encoding, served = name, path + suffix
                break
        modified = int(os.path.getmtime(path))
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if email.utils.parsedate_to_datetime(since).timestamp() >= modified:
                    self.send_response(304)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError):
                pass
        f = open(served, "rb")
        self.sent = (os.fstat(f.fileno()).st_size, encoding)
        self.send_response(200)
        self.send_header("Last-Modified", email.utils.formatdate(modified, usegmt=True))
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        fresh = os.path.basename(path) in FRESH
        self.send_header("Cache-Control", "no-cache" if fresh else "max-age=300")
        self.end_headers()
        return f

    # --rate: every response shares one link of that many bytes a second, as
    # a phone's connection would (measurements of loading).
    rate = 0
    link = threading.Lock()
    link_free_at = [0.0]

    def copyfile(self, source, outputfile):
        if not self.rate:
            return super().copyfile(source, outputfile)
        while chunk := source.read(16384):
            with Handler.link:
                start = max(time.monotonic(), Handler.link_free_at[0])
                Handler.link_free_at[0] = start + len(chunk) / self.rate
            time.sleep(max(0.0, start + len(chunk) / self.rate - time.monotonic()))
            outputfile.write(chunk)

    # One line a response: what went out and how many bytes of body, as sent.
    def log_request(self, code="-", size="-"):
        sent, encoding = getattr(self, "sent", (0, None))
        print(f"serve-web: {self.command} {self.path} {code} {sent}{' ' + encoding if encoding else ''}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="0.0.0.0")
    parser.add_argument("--rate", type=float, default=0, help="bytes a second for all responses together (0: as fast as it goes)")
    parser.add_argument("folder", nargs="?", default="build-web/src/app")
    args = parser.parse_args()
    Handler.rate = args.rate
    if not os.path.isfile(os.path.join(args.folder, "spinblade.html")):
        sys.exit(f"serve-web: no spinblade.html in {args.folder}: build the web target first")
    handler = functools.partial(Handler, directory=args.folder)
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    print(f"serve-web: {args.folder} on http://localhost:{server.server_address[1]}/spinblade.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Serves the browser build (build/web) on 127.0.0.1 for playing and for the browser tests.

    scripts/webserve.py DIR PORT

A file with a gzip-compressed twin (NAME.gz, made by `scripts/web.sh build`) is sent compressed to a browser
that accepts gzip, with its own type. Everything is sent with "no-cache" and its time: the browser keeps it and
asks each time whether it changed, and an unchanged file costs a "not modified" answer, not its bytes (the
service worker's first fetch of the files the page has just loaded, a new build seen at once).
"""
import email.utils
import http.server
import os
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json; charset=utf-8',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
}


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def unchanged_since(self, mtime):
        since = self.headers.get('If-Modified-Since')
        if not since:
            return False
        try:
            return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError, IndexError, OverflowError):
            return False

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        ext = os.path.splitext(path)[1]
        gz = path + '.gz'
        accepts = 'gzip' in self.headers.get('Accept-Encoding', '')
        if not (accepts and os.path.isfile(gz) and os.path.isfile(path)):
            return super().send_head()
        mtime = os.stat(path).st_mtime
        if self.unchanged_since(mtime):
            self.send_response(304)
            self.send_header('Vary', 'Accept-Encoding')
            self.end_headers()
            return None
        f = open(gz, 'rb')
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header('Last-Modified', self.date_time_string(int(mtime)))
        self.send_header('Content-Type', TYPES.get(ext, 'application/octet-stream'))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(size))
        self.end_headers()
        return f

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1]) or super().guess_type(path)

    def log_message(self, fmt, *args):
        pass


def main():
    if len(sys.argv) != 3:
        print('usage: webserve.py DIR PORT', file=sys.stderr)
        return 2
    directory, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *a, **k: Handler(*a, directory=directory, **k)
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        server.serve_forever()
    return 0


if __name__ == '__main__':
    sys.exit(main())

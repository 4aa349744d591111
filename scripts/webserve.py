#!/usr/bin/env python3
"""Serves the browser build (build/web) on 127.0.0.1 for playing and for the browser tests.

    scripts/webserve.py DIR PORT

A file with a gzip-compressed twin (NAME.gz, made by `scripts/web.sh build`) is sent compressed to a browser
that accepts gzip, with its own type; the page and the service worker are sent with "no-cache", so a new build
is seen at once, and everything else may be kept by the browser's cache for an hour.
"""
import http.server
import os
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
}
ALWAYS_FRESH = {'index.html', 'sw.js', 'manifest.webmanifest'}


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        name = os.path.basename(self.path.split('?', 1)[0]) or 'index.html'
        self.send_header('Cache-Control', 'no-cache' if name in ALWAYS_FRESH else 'max-age=3600')
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        ext = os.path.splitext(path)[1]
        gz = path + '.gz'
        accepts = 'gzip' in self.headers.get('Accept-Encoding', '')
        if not (accepts and os.path.isfile(gz) and os.path.isfile(path)):
            return super().send_head()
        f = open(gz, 'rb')
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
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

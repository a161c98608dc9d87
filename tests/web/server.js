// A static server for the built page on 127.0.0.1, gzip-encoding what it sends (as any web
// host would), and counting the bytes each request took on the wire.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.wav': 'audio/wav', '.pack': 'application/octet-stream', '.txt': 'text/plain',
};

function serve(root, port = 0) {
  const gz = new Map();
  const log = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    let p = decodeURIComponent(url.pathname);
    if (p.endsWith('/')) p += 'index.html';
    const file = path.join(root, path.normalize(p).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end('not found');
      log.push({ path: p, status: 404, bytes: 0, t: Date.now() });
      return;
    }
    let body = fs.readFileSync(file);
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      const key = file + ':' + fs.statSync(file).mtimeMs;
      if (!gz.has(key)) gz.set(key, zlib.gzipSync(body, { level: 9 }));
      body = gz.get(key);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(body);
    log.push({ path: p, status: 200, bytes: body.length, t: Date.now() });
  });
  return new Promise((resolve) => {
    server.listen(port, '127.0.0.1', () => {
      server.port = server.address().port;
      server.url = `http://127.0.0.1:${server.port}/`;
      server.requests = log;
      resolve(server);
    });
  });
}

module.exports = { serve };

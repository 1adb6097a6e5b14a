// Serves a folder on 127.0.0.1: the designer page needs no server of its
// own, only one that sends the module with the WebAssembly type. Text and
// the module go compressed (brotli, else gzip) to a browser that accepts
// it; pictures are compressed already.
// usage: node serve.js FOLDER [PORT]   (PORT 0 picks a free one)
const http = require('http');
const fs = require('fs');
const path = require('path');

const zlib = require('zlib');

const TYPES = {
    '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
    '.json': 'application/json', '.jpg': 'image/jpeg', '.png': 'image/png', '.tree': 'text/plain',
};

// Quality 9: within a tenth of the best, in tens of milliseconds rather than a second.
const CODECS = {
    br: (data, done) => zlib.brotliCompress(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9 } }, done),
    gzip: (data, done) => zlib.gzip(data, { level: 9 }, done),
};

// The best encoding the request accepts, or none.
function encodingFor(req) {
    const accepted = req.headers['accept-encoding'] || '';
    return Object.keys(CODECS).find((name) => new RegExp('\\b' + name + '\\b').test(accepted));
}

// Each file is compressed once an encoding, again only when it changes.
const cache = new Map();
function zipped(file, data, encoding, send) {
    const key = encoding + ':' + file;
    const known = cache.get(key);
    if (known && known.data.equals(data)) {
        send(known.body);
        return;
    }
    CODECS[encoding](data, (err, body) => {
        if (err) throw err;
        cache.set(key, { data, body });
        send(body);
    });
}

function serve(folder, port, onReady) {
    const root = path.resolve(folder);
    const server = http.createServer((req, res) => {
        const url = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
        const file = path.join(root, url.endsWith('/') ? url + 'index.html' : url);
        if (!file.startsWith(root + path.sep)) {
            res.writeHead(403).end();
            return;
        }
        fs.readFile(file, (err, data) => {
            if (err) {
                res.writeHead(404).end('not found');
                return;
            }
            const type = TYPES[path.extname(file)] || 'application/octet-stream';
            const headers = { 'Content-Type': type, 'Vary': 'Accept-Encoding' };
            const encoding = /^image\//.test(type) ? undefined : encodingFor(req);
            if (!encoding) {
                res.writeHead(200, headers).end(data);
                return;
            }
            zipped(file, data, encoding, (body) => res.writeHead(200, { ...headers, 'Content-Encoding': encoding }).end(body));
        });
    });
    server.listen(port, '127.0.0.1', () => onReady(server, `http://127.0.0.1:${server.address().port}/`));
    return server;
}

module.exports = { serve };

if (require.main === module) {
    const folder = process.argv[2];
    if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
        console.error('usage: node serve.js SITE_FOLDER [PORT]  (no index.html in ' + folder + ')');
        process.exit(2);
    }
    serve(folder, Number(process.argv[3] || 8026), (server, address) => {
        console.log('Fernwick in the browser: ' + address + '  (Ctrl+C stops)');
    });
}

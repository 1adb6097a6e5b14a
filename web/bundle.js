// Bundles the designer page in its built site: the page's modules and the
// parts of three.js they use, minified, into fernwick.bundle.js, which
// index.html then loads; what the page imports on first use (the exporter)
// goes into chunks of its own, loaded then. The modules stay as they are,
// so a second run bundles them again.
// usage: node bundle.js SITE_FOLDER
const fs = require('fs');
const path = require('path');

const root = path.resolve(__dirname, '..');
const site = path.resolve(process.argv[2] || '');
if (!fs.existsSync(path.join(site, 'fernwick.js'))) {
    console.error('usage: node bundle.js SITE_FOLDER  (no fernwick.js in ' + site + ')');
    process.exit(2);
}
const esbuild = require(path.join(root, 'tools/browser/node_modules/esbuild'));
const out = fs.mkdtempSync(path.join(site, '.bundle-'));

// The page imports three.js by its bare name, which the unbundled page maps in index.html.
const threeHere = {
    name: 'three-here',
    setup(build) {
        build.onResolve({ filter: /^three$/ }, () => ({ path: path.join(site, 'three.module.js') }));
    },
};

esbuild.build({
    entryPoints: [path.join(site, 'fernwick.js')],
    bundle: true, minify: true, format: 'esm', splitting: true, target: 'es2020',
    outdir: out, entryNames: '[name].bundle', chunkNames: 'chunk-[hash]', plugins: [threeHere], logLevel: 'warning',
    metafile: true,
}).then((result) => {
    // Chunks of an earlier build go: their names change with their contents.
    for (const name of fs.readdirSync(site)) if (/^chunk-.*\.js$/.test(name)) fs.rmSync(path.join(site, name));
    for (const name of fs.readdirSync(out)) fs.renameSync(path.join(out, name), path.join(site, name));
    fs.rmdirSync(out);
    const page = path.join(site, 'index.html');
    // The chunks the bundle imports at start, asked for beside it rather than after it.
    const entry = Object.entries(result.metafile.outputs).find(([, o]) => o.entryPoint);
    const preloads = ['fernwick.bundle.js', ...entry[1].imports.filter((i) => i.kind === 'import-statement')
        .map((i) => path.basename(i.path))].map((name) => `<link rel="modulepreload" href="${name}">\n`).join('');
    const html = fs.readFileSync(page, 'utf8').replace(/<script type="importmap">.*?<\/script>\n?/s, preloads)
        .replace('<script type="module" src="fernwick.js">', '<script type="module" src="fernwick.bundle.js">');
    if (!html.includes('src="fernwick.bundle.js"')) throw new Error('index.html does not load fernwick.js');
    fs.writeFileSync(page, html);
}).catch((e) => {
    console.error(e.message);
    fs.rmSync(out, { recursive: true, force: true });
    process.exit(1);
});

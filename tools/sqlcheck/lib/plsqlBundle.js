'use strict';
// dt-sql-parser's PL/SQL parser ships as ES modules with directory imports that Node does not
// resolve, so it is bundled with esbuild into one CommonJS file the first time it is needed.
// The bundle lives in node_modules/.cache, which a fresh `npm ci` clears with its sources.

const fs = require('node:fs');
const path = require('node:path');

const PACKAGE_DIR = path.join(__dirname, '..');
const BUNDLE = path.join(PACKAGE_DIR, 'node_modules', '.cache', 'sqlcheck', 'plsql.cjs');
const ENTRY = `
export { PLSQL } from 'dt-sql-parser/dist/parser/plsql.js';
export { PlSqlParser } from 'dt-sql-parser/dist/lib/plsql/PlSqlParser.js';
`;

// Writes the bundle under a temporary name and renames it into place, so that two checks
// started together never load a half-written file.
function writeBundle() {
    const esbuild = require('esbuild');
    const result = esbuild.buildSync({
        stdin: { contents: ENTRY, resolveDir: PACKAGE_DIR },
        bundle: true,
        platform: 'node',
        format: 'cjs',
        write: false,
        logLevel: 'error',
    });
    fs.mkdirSync(path.dirname(BUNDLE), { recursive: true });
    const temporary = `${BUNDLE}.${process.pid}.tmp`;
    fs.writeFileSync(temporary, result.outputFiles[0].contents);
    fs.renameSync(temporary, BUNDLE);
}

function loadPlsql() {
    if (!fs.existsSync(BUNDLE)) {
        writeBundle();
    }
    return require(BUNDLE);
}

module.exports = { loadPlsql };

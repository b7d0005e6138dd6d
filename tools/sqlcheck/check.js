#!/usr/bin/env node
'use strict';
// Syntax check of the statement catalogue's T-SQL and Oracle texts, which no test can run
// against a server here. Usage: node check.js FOLDER|FILE...
// Prints one line per problem, "file: dialect: message", then "N passed, M failed" counted per
// file and dialect; exits 1 when anything failed, 2 when there was nothing to check.

const fs = require('node:fs');
const { statementFilesIn } = require('./lib/catalogue');
const { checkStatementFile } = require('./lib/checkStatement');

function main(targets) {
    const absent = targets.filter((target) => !fs.existsSync(target));
    if (absent.length > 0) {
        console.error(`no such file or folder: ${absent.join(' ')}`);
        return 2;
    }
    const files = targets.flatMap(statementFilesIn);
    if (files.length === 0) {
        console.error(`no statement files in ${targets.join(' ') || '(no folder given)'}`);
        return 2;
    }
    let passed = 0;
    let failed = 0;
    for (const file of files) {
        const { problems, dialects } = checkStatementFile(file);
        for (const { dialect, message } of problems) {
            console.log(`${file}: ${dialect}: ${message}`);
        }
        const failing = new Set(problems.map((problem) => problem.dialect));
        failed += failing.size;
        passed += dialects.length - failing.size;
    }
    console.log(`${passed} passed, ${failed} failed`);
    return failed === 0 ? 0 : 1;
}

process.exitCode = main(process.argv.slice(2));

'use strict';
// Reads statement files: one file per named statement, its text per dialect in sections that
// open with a "--@ dialect" line; what stands before the first section is a comment header.

const fs = require('node:fs');
const path = require('node:path');

const DIALECTS = ['mssql', 'oracle', 'sqlite', 'postgresql'];
const SECTION_MARKER = '--@';

// A section: its dialect, its text, and the file line its text starts on (1-based), so that
// parser positions inside the text can be reported as positions in the file.
function sectionsOf(fileText) {
    const sections = [];
    let current = null;
    fileText.split('\n').forEach((line, index) => {
        const content = line.trim();
        if (content.startsWith(SECTION_MARKER)) {
            current = {
                dialect: content.slice(SECTION_MARKER.length).trim(),
                firstLine: index + 2,
                lines: [],
            };
            sections.push(current);
        } else if (current) {
            current.lines.push(line);
        }
    });
    return sections.map(({ dialect, firstLine, lines }) => ({
        dialect,
        firstLine,
        text: lines.join('\n'),
    }));
}

// The .sql files a command-line argument names: the file itself, or every one in a folder.
function statementFilesIn(target) {
    if (!fs.statSync(target).isDirectory()) {
        return [target];
    }
    return fs
        .readdirSync(target)
        .filter((name) => name.endsWith('.sql'))
        .sort()
        .map((name) => path.join(target, name));
}

// The statement's name is its file name; the name's prefix says what kind of statement it is.
function statementName(file) {
    return path.basename(file, '.sql');
}

module.exports = { DIALECTS, sectionsOf, statementFilesIn, statementName };

'use strict';
// Reads statement files: one file per named statement, its text per dialect in sections that
// open with a "--@ dialect" line ("--@ sqlite postgresql" gives several dialects one text);
// what stands before the first section is a comment header. A line "--< NAME" in a text stands
// for the text of the statement NAME (the file NAME.sql beside it) in the same dialect.

const fs = require('node:fs');
const path = require('node:path');

const DIALECTS = ['mssql', 'oracle', 'sqlite', 'postgresql'];
const SECTION_MARKER = '--@';
const INCLUDE_MARKER = '--<';

// A section: its dialect, its text, and the file line its text starts on (1-based), so that
// parser positions inside the text can be reported as positions in the file.
function sectionsOf(fileText) {
    const sections = [];
    let current = null;
    fileText.split('\n').forEach((line, index) => {
        const content = line.trim();
        if (content.startsWith(SECTION_MARKER)) {
            current = { firstLine: index + 2, lines: [] };
            const dialects = content.slice(SECTION_MARKER.length).trim().split(/\s+/);
            for (const dialect of dialects) {
                sections.push({ ...current, dialect });
            }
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

// The sections of a statement file with every "--< NAME" line replaced by the text NAME has in
// the same dialect; a statement that lacks that dialect leaves the line, which then fails the
// parse of the text, as it would fail at run time.
function sectionsWithIncludes(file) {
    const sections = sectionsOf(fs.readFileSync(file, 'utf8'));
    const included = (name, dialect) => {
        const other = path.join(path.dirname(file), `${name}.sql`);
        if (!fs.existsSync(other)) {
            return null;
        }
        const section = sectionsOf(fs.readFileSync(other, 'utf8')).find((s) => s.dialect === dialect);
        return section ? section.text : null;
    };
    return sections.map((section) => ({
        ...section,
        text: section.text
            .split('\n')
            .map((line) => {
                const content = line.trim();
                if (!content.startsWith(INCLUDE_MARKER)) {
                    return line;
                }
                const text = included(content.slice(INCLUDE_MARKER.length).trim(), section.dialect);
                return text === null ? line : text;
            })
            .join('\n'),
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

module.exports = { DIALECTS, sectionsOf, sectionsWithIncludes, statementFilesIn, statementName };

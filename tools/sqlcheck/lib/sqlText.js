'use strict';
// Lexical helpers shared by the checks: where quoted text and comments are, and which named
// parameters a text uses. They follow the catalogue's own rules: single and double quotes
// with doubled quotes inside, "--" and "/* */" comments, "::" as a cast rather than a marker.

// The text with comments blanked out and the inside of quoted runs blanked, quotes kept, so
// that word screens see only code (a literal '||' or a comment mentioning TOP is no hit) and
// positions stay where they were.
function codeOnly(sql) {
    let out = '';
    let pos = 0;
    while (pos < sql.length) {
        const end = endOfRunAt(sql, pos);
        if (end === pos) {
            out += sql[pos];
            pos += 1;
            continue;
        }
        out += blankedRun(sql.slice(pos, end));
        pos = end;
    }
    return out;
}

// Where a quoted run or comment that opens at `pos` ends, or `pos` itself when none opens.
function endOfRunAt(sql, pos) {
    const c = sql[pos];
    const pair = sql.slice(pos, pos + 2);
    if (c === "'" || c === '"') {
        return pastQuoted(sql, pos, c);
    }
    if (pair === '--') {
        const end = sql.indexOf('\n', pos);
        return end < 0 ? sql.length : end;
    }
    if (pair === '/*') {
        const end = sql.indexOf('*/', pos + 2);
        return end < 0 ? sql.length : end + 2;
    }
    return pos;
}

// Just past a quoted run; a doubled quote inside stands for the quote itself.
function pastQuoted(sql, pos, quote) {
    for (let i = pos + 1; i < sql.length; i += 1) {
        if (sql[i] !== quote) {
            continue;
        }
        if (sql[i + 1] === quote) {
            i += 1;
            continue;
        }
        return i + 1;
    }
    return sql.length;
}

// A quoted run keeps its quotes with blanks between; a comment becomes blanks. Line breaks
// stay so that line numbers hold.
function blankedRun(run) {
    const blank = (text) => text.replace(/[^\n]/g, ' ');
    const quote = run[0];
    if ((quote === "'" || quote === '"') && run.length >= 2 && run.endsWith(quote)) {
        return quote + blank(run.slice(1, -1)) + quote;
    }
    return blank(run);
}

// The distinct ":NAME" markers of a text, in order of first use.
function parameterNames(sql) {
    const names = [];
    for (const match of codeOnly(sql).matchAll(/(?<!:):([A-Za-z_][A-Za-z0-9_]*)/g)) {
        if (!names.includes(match[1])) {
            names.push(match[1]);
        }
    }
    return names;
}

module.exports = { codeOnly, parameterNames };

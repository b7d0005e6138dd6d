'use strict';
// Structure of a text found on its code only (see codeOnly): the arguments of a call and the
// keys of an ORDER BY, split at commas that stand outside parentheses. Positions are those of
// the text, so a part's words are read from the text itself, literals included.

// The end of the parenthesised run opening at `open` (just past its ")"), or the text's end.
function pastParenthesis(code, open) {
    let depth = 0;
    for (let i = open; i < code.length; i += 1) {
        if (code[i] === '(') {
            depth += 1;
        } else if (code[i] === ')') {
            depth -= 1;
            if (depth === 0) {
                return i + 1;
            }
        }
    }
    return code.length;
}

// The parts of code[start, end) split at commas outside parentheses, as [from, to) ranges.
function commaParts(code, start, end) {
    const parts = [];
    let depth = 0;
    let from = start;
    for (let i = start; i < end; i += 1) {
        if (code[i] === '(') {
            depth += 1;
        } else if (code[i] === ')') {
            depth -= 1;
        } else if (code[i] === ',' && depth === 0) {
            parts.push([from, i]);
            from = i + 1;
        }
    }
    parts.push([from, end]);
    return parts;
}

// Every call of the function `name` in the text: where it starts, where it ends and the
// ranges of its arguments.
function callsOf(code, name) {
    const pattern = new RegExp(`\\b${name}\\s*\\(`, 'gi');
    return [...code.matchAll(pattern)].map((match) => {
        const open = match.index + match[0].length - 1;
        const end = pastParenthesis(code, open);
        return { start: match.index, end, args: commaParts(code, open + 1, end - 1) };
    });
}

// A piece of text as written with its runs of blanks made one space, for messages.
function compacted(text) {
    return text.replace(/\s+/g, ' ').trim();
}

// A piece of text without blanks and with its letters upper case outside quoted literals
// (where blanks and letter case may matter, as in a pattern), so that two writings of one
// expression compare equal. `code` is the same piece as codeOnly gives it.
function normalised(text, code) {
    let out = '';
    let quoted = false;
    for (let i = 0; i < text.length; i += 1) {
        if (code[i] === "'" || code[i] === '"') {
            quoted = !quoted;
        }
        if (quoted || code[i] === "'" || code[i] === '"') {
            out += text[i];
        } else if (!/\s/.test(text[i])) {
            out += text[i].toUpperCase();
        }
    }
    return out;
}

// Line of the file a position of the section's text stands on.
function lineAt(text, offset, firstLine) {
    return firstLine + (text.slice(0, offset).match(/\n/g) || []).length;
}

module.exports = { pastParenthesis, commaParts, callsOf, compacted, normalised, lineAt };

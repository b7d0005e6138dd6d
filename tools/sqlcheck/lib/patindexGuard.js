'use strict';
// T-SQL's PATINDEX gives 0 when its pattern finds nothing, and SUBSTRING(s, 0, n) gives the
// first n - 1 characters rather than nothing: a text that starts a SUBSTRING at a PATINDEX
// compares the wrong characters for a value the pattern does not find. Such a start is
// accepted only when the same PATINDEX call (blanks and letter case aside) also stands in the
// statement compared "> 0" (or as "0 <"), letter case kept inside its literals, the guard that keeps those values out. Where the
// guard stands is not checked: it is a screen for a forgotten guard, not a proof.

const { codeOnly } = require('./sqlText');
const { callsOf, compacted, normalised, lineAt } = require('./sqlParts');

// The guarded PATINDEX calls of a text, normalised.
function guardedCalls(text, code) {
    const guarded = new Set();
    for (const call of callsOf(code, 'PATINDEX')) {
        const after = code.slice(call.end);
        const before = code.slice(0, call.start);
        if (/^\s*>\s*0(?![\d.])/.test(after) || /(?<![\w.])0\s*<\s*$/.test(before)) {
            guarded.add(normalised(text.slice(call.start, call.end), code.slice(call.start, call.end)));
        }
    }
    return guarded;
}

function checkPatindexGuards(section) {
    const { text } = section;
    const code = codeOnly(text);
    const guarded = guardedCalls(text, code);
    const problems = [];
    for (const substring of callsOf(code, 'SUBSTRING')) {
        const startArgument = substring.args[1];
        if (!startArgument) {
            continue;
        }
        const [from, to] = startArgument;
        for (const call of callsOf(code.slice(0, to), 'PATINDEX').filter((c) => c.start >= from)) {
            const written = compacted(text.slice(call.start, call.end));
            if (!guarded.has(normalised(text.slice(call.start, call.end), code.slice(call.start, call.end)))) {
                problems.push(
                    `line ${lineAt(text, call.start, section.firstLine)}: SUBSTRING starts at ${written}, ` +
                        'which is 0 when the pattern finds nothing (SUBSTRING from 0 keeps all but the last ' +
                        `character); guard it with ${written} > 0`,
                );
            }
        }
    }
    return problems;
}

module.exports = { checkPatindexGuards };

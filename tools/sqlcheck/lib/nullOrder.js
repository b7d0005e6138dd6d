'use strict';
// Oracle sorts a null as the largest value (first when descending), SQL Server and SQLite as
// the smallest (first when ascending): an ORDER BY that decides which row comes first takes
// another row on Oracle when a key is null. So every ORDER BY key of an Oracle text must state
// NULLS FIRST or NULLS LAST, unless the key is known never to be null:
//  - a number or a non-empty quoted literal ('' is null on Oracle);
//  - a position ("ORDER BY 1") whose item in the text's first select list is such a key;
//  - a column the schema declares NOT NULL (see schemaColumns), of a table the text names
//    after FROM or JOIN, found by its qualifier (table name or alias) or, unqualified, in
//    every named table that has a column of that name. A table joined with LEFT JOIN can
//    give nulls, and so can any table of a text with RIGHT JOIN, FULL JOIN or "(+)": their
//    columns never count as not null.
// Anything else (expressions, aliases of the select list, tables of a comma-separated FROM
// list) counts as possibly null and is reported: stating the null order is always allowed.

const { codeOnly } = require('./sqlText');
const { commaParts, lineAt } = require('./sqlParts');
const { schemaColumns } = require('./schemaColumns');

// Words that may follow a table's name and are no alias of it.
const NOT_ALIAS = 'ON|WHERE|INNER|LEFT|RIGHT|FULL|CROSS|JOIN|OUTER|GROUP|ORDER|UNION|MINUS|INTERSECT|CONNECT|START|USING|NATURAL|HAVING|FETCH|OFFSET';
const TABLE_REFERENCE = new RegExp(
    `\\b(LEFT\\s+(?:OUTER\\s+)?)?(?:FROM|JOIN)\\s+(\\w+)(?:\\s+(?:AS\\s+)?(?!(?:${NOT_ALIAS})\\b)(\\w+))?`,
    'gi',
);
const ORDER_BY_END = /^\s*\b(FETCH|OFFSET|FOR|UNION|INTERSECT|MINUS|EXCEPT)\b/i;

// The tables a text names after FROM or JOIN: name, alias and whether a LEFT JOIN brought it.
function tableReferences(code) {
    return [...code.matchAll(TABLE_REFERENCE)].map(([, left, table, alias]) => ({
        table: table.toUpperCase(),
        alias: alias ? alias.toUpperCase() : null,
        outer: Boolean(left),
    }));
}

function columnNeverNull(qualifier, column, code, tables) {
    if (/\b(RIGHT|FULL)\s+(OUTER\s+)?JOIN\b|\(\s*\+\s*\)/i.test(code)) {
        return false;
    }
    const references = tableReferences(code);
    const candidates = qualifier
        ? references.filter((ref) => ref.alias === qualifier || (ref.table === qualifier && !ref.alias))
        : references.filter((ref) => tables.get(ref.table)?.has(column));
    return (
        candidates.length > 0 &&
        candidates.every((ref) => !ref.outer && tables.get(ref.table)?.get(column) === true)
    );
}

// The items of the text's first select list, as written.
function firstSelectItems(text, code) {
    const select = /\bSELECT\s+(DISTINCT\s+|ALL\s+)?/i.exec(code);
    if (!select) {
        return [];
    }
    const start = select.index + select[0].length;
    let depth = 0;
    let end = code.length;
    for (let i = start; i < code.length; i += 1) {
        depth += code[i] === '(' ? 1 : code[i] === ')' ? -1 : 0;
        if (depth === 0 && /^\bFROM\b/i.test(code.slice(i, i + 5)) && /\W/.test(code[i - 1])) {
            end = i;
            break;
        }
    }
    return commaParts(code, start, end).map(([from, to]) => text.slice(from, to).trim());
}

// A literal or a column known never to be null.
function expressionNeverNull(expression, code, tables) {
    if (/^[-+]?\d+(\.\d+)?$/.test(expression) || /^'(?:[^']|'')+'$/.test(expression)) {
        return true;
    }
    const column = /^(?:(\w+)\s*\.\s*)?(\w+)$/.exec(expression);
    return Boolean(column) && columnNeverNull(column[1]?.toUpperCase(), column[2].toUpperCase(), code, tables);
}

// Whether one ORDER BY key (its direction and null order taken off) is known never to be null;
// a position stands for its item of the first select list, without the item's alias.
function keyNeverNull(key, text, code, tables) {
    if (!/^\d+$/.test(key)) {
        return expressionNeverNull(key, code, tables);
    }
    const item = firstSelectItems(text, code)[Number(key) - 1];
    const expression = item?.replace(/\s+(AS\s+)?\w+$/i, '').trim();
    return Boolean(expression) && expressionNeverNull(expression, code, tables);
}

// Where the ORDER BY whose keys start at `start` ends: at a ")" closing a parenthesis opened
// before it, at a keyword that follows the keys, or at the text's end.
function endOfKeys(code, start) {
    let depth = 0;
    for (let i = start; i < code.length; i += 1) {
        if (code[i] === '(') {
            depth += 1;
        } else if (code[i] === ')') {
            depth -= 1;
            if (depth < 0) {
                return i;
            }
        } else if (depth === 0 && /\W/.test(code[i - 1]) && ORDER_BY_END.test(code.slice(i, i + 10))) {
            return i;
        }
    }
    return code.length;
}

// One problem per ORDER BY key that states no null order and may be null; `tables` is the
// schema's columns (schemaColumns), given by the tests.
function checkNullOrder(section, tables = schemaColumns()) {
    const { text } = section;
    const code = codeOnly(text);
    const problems = [];
    for (const orderBy of code.matchAll(/\bORDER\s+BY\b/gi)) {
        const start = orderBy.index + orderBy[0].length;
        for (const [from, to] of commaParts(code, start, endOfKeys(code, start))) {
            const written = text.slice(from, to).trim();
            if (/\bNULLS\s+(FIRST|LAST)$/i.test(written)) {
                continue;
            }
            const descending = /\sDESC$/i.test(written);
            const key = written.replace(/\s+(ASC|DESC)$/i, '').trim();
            if (!keyNeverNull(key, text, code, tables)) {
                const offset = from + (text.slice(from, to).length - text.slice(from, to).trimStart().length);
                problems.push(
                    `line ${lineAt(text, offset, section.firstLine)}: ORDER BY key ${written} may be null and ` +
                        'states no null order (Oracle sorts a null as the largest value, SQL Server and SQLite ' +
                        `as the smallest): add NULLS ${descending ? 'LAST' : 'FIRST'}`,
                );
            }
        }
    }
    return problems;
}

module.exports = { checkNullOrder };

'use strict';
// T-SQL texts, read by node-sql-parser's Transact-SQL grammar. It reads ":NAME" markers where
// a value may stand, so texts are parsed exactly as the catalogue holds them.

const { Parser } = require('node-sql-parser');
const { kindProblem } = require('./statementKind');

const parser = new Parser();
const OPTIONS = { database: 'transactsql' };
const NEAR_LENGTH = 24;

// What a parse error's position points at, as the file's line and column and the text there.
function describeSyntaxError(error, section) {
    const { line, column, offset } = error.location.start;
    const near = section.text.slice(offset).split('\n')[0].trim().slice(0, NEAR_LENGTH);
    const where = near ? `near "${near}"` : 'at the end of the line';
    return `line ${section.firstLine + line - 1}:${column}: syntax error ${where}`;
}

// The kind of each statement of a tree; a misspelt keyword shows up as an assignment or a
// statement without a type.
function statementKinds(ast) {
    const statements = Array.isArray(ast) ? ast : [ast];
    return statements.map((statement) => statement.type ?? statement.stmt?.type ?? 'unknown');
}

// Problems of one T-SQL text; `allowedKinds` is null when the name promises no kind.
function checkTsql(section, allowedKinds) {
    let ast;
    try {
        ast = parser.astify(section.text, OPTIONS);
    } catch (error) {
        if (!error.location) {
            throw error;
        }
        return [describeSyntaxError(error, section)];
    }
    const problem = allowedKinds && kindProblem(statementKinds(ast), allowedKinds);
    return problem ? [problem] : [];
}

module.exports = { checkTsql };

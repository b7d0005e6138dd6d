'use strict';
// All checks of one statement file: every dialect has its section, the T-SQL and Oracle texts
// parse as the statement kind the name promises and hold no word of the other dialect, and all
// four texts bind the same set of named parameters.

const { DIALECTS, sectionsWithIncludes, statementName } = require('./catalogue');
const { checkTsql } = require('./tsql');
const { checkOracle } = require('./oracle');
const { screenOracleText, screenTsqlText } = require('./dialectScreen');
const { parameterNames } = require('./sqlText');
const { checkPatindexGuards } = require('./patindexGuard');
const { checkNullOrder } = require('./nullOrder');
const { expectedKinds, unknownPrefixProblem } = require('./statementKind');

// The checks of the texts we cannot run, per dialect: a parse, a screen for the other
// dialect's words, and the screen for a way the dialect answers differently from the others
// (T-SQL: a SUBSTRING started at an unguarded PATINDEX; Oracle: an ORDER BY key that may be
// null with no stated null order).
const TEXT_CHECKS = {
    mssql: (section, kinds) => [...checkTsql(section, kinds), ...screenTsqlText(section), ...checkPatindexGuards(section)],
    oracle: (section, kinds) => [...checkOracle(section, kinds), ...screenOracleText(section), ...checkNullOrder(section)],
};

// Known dialects with exactly one non-empty section each; every other section is a problem.
function sectionProblems(sections) {
    const problems = [];
    for (const section of sections) {
        if (!DIALECTS.includes(section.dialect)) {
            problems.push({ dialect: section.dialect, message: `unknown dialect (known: ${DIALECTS.join(', ')})` });
        }
    }
    for (const dialect of DIALECTS) {
        const found = sections.filter((section) => section.dialect === dialect);
        if (found.length === 0) {
            problems.push({ dialect, message: 'missing section' });
        } else if (found.length > 1) {
            problems.push({ dialect, message: `${found.length} sections, expected one` });
        } else if (found[0].text.trim() === '') {
            problems.push({ dialect, message: 'empty section' });
        }
    }
    return problems;
}

function textProblems(sections, kinds) {
    return sections
        .filter((section) => TEXT_CHECKS[section.dialect])
        .flatMap((section) => {
            const messages = kinds ? TEXT_CHECKS[section.dialect](section, kinds) : [unknownPrefixProblem()];
            return messages.map((message) => ({ dialect: section.dialect, message }));
        });
}

function listed(names) {
    return names.map((name) => `:${name}`).join(', ');
}

// Every text against the first one: a name one of them uses and another lacks would be bound
// on one database and missing on the other.
function parameterProblems(sections) {
    const [reference, ...others] = sections;
    const expected = parameterNames(reference.text);
    return others.flatMap((section) => {
        const names = parameterNames(section.text);
        const extra = names.filter((name) => !expected.includes(name));
        const lacking = expected.filter((name) => !names.includes(name));
        const parts = [
            ...(extra.length ? [`uses ${listed(extra)}, which the ${reference.dialect} text does not`] : []),
            ...(lacking.length ? [`lacks ${listed(lacking)}, which the ${reference.dialect} text uses`] : []),
        ];
        return parts.length ? [{ dialect: section.dialect, message: `parameters differ: ${parts.join('; ')}` }] : [];
    });
}

// The problems of one file, each with the dialect it belongs to, and the dialects it counts
// results for.
function checkStatementFile(file) {
    const sections = sectionsWithIncludes(file);
    const problems = sectionProblems(sections);
    const usable = DIALECTS.filter((dialect) => !problems.some((problem) => problem.dialect === dialect)).map(
        (dialect) => sections.find((section) => section.dialect === dialect),
    );
    problems.push(...textProblems(usable, expectedKinds(statementName(file))));
    if (usable.length > 1) {
        problems.push(...parameterProblems(usable));
    }
    const dialects = [...new Set([...DIALECTS, ...problems.map((problem) => problem.dialect)])];
    return { problems, dialects };
}

module.exports = { checkStatementFile };

'use strict';
// Oracle texts, read by dt-sql-parser's PL/SQL grammar, which takes ":NAME" markers as bind
// variables. Besides its syntax errors, the tree must hold one statement of the promised kind.

const { loadPlsql } = require('./plsqlBundle');
const { kindProblem } = require('./statementKind');

const { PLSQL, PlSqlParser } = loadPlsql();
const plsql = new PLSQL();

const KIND_OF_RULE = new Map([
    [PlSqlParser.RULE_select_statement, 'select'],
    [PlSqlParser.RULE_insert_statement, 'insert'],
    [PlSqlParser.RULE_update_statement, 'update'],
]);

const childRules = (node) => (node.children ?? []).filter((child) => child.ruleIndex !== undefined);

// The kind of one unit statement: a data manipulation statement's own rule, else the rule's name.
function kindOfUnit(unit) {
    const [statement] = childRules(unit);
    const [dml] = statement?.ruleIndex === PlSqlParser.RULE_data_manipulation_language_statements
        ? childRules(statement)
        : [statement];
    return KIND_OF_RULE.get(dml?.ruleIndex) ?? PlSqlParser.ruleNames[dml?.ruleIndex] ?? 'unknown';
}

// The kind of each statement of a program tree (program > sql_script > unit_statement...).
function statementKinds(program) {
    const script = childRules(program).find((node) => node.ruleIndex === PlSqlParser.RULE_sql_script);
    return childRules(script ?? {})
        .filter((node) => node.ruleIndex === PlSqlParser.RULE_unit_statement)
        .map(kindOfUnit);
}

// Problems of one Oracle text; `allowedKinds` is null when the name promises no kind.
function checkOracle(section, allowedKinds) {
    const errors = plsql.validate(section.text);
    if (errors.length > 0) {
        return errors.map(
            (error) => `line ${section.firstLine + error.startLine - 1}:${error.startColumn}: ${error.message}`,
        );
    }
    const problem = allowedKinds && kindProblem(statementKinds(plsql.parseWithCache(section.text)), allowedKinds);
    return problem ? [problem] : [];
}

module.exports = { checkOracle };

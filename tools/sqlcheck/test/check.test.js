'use strict';
// The checker against small statement files, each broken in one way (fixtures/).

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { checkStatementFile } = require('../lib/checkStatement');

const FIXTURES = path.join(__dirname, '..', 'fixtures');

// Each fixture with the problems it must give, as dialect and message pattern, and no others.
const CASES = [
    ['adqGood.sql', []],
    ['acmGood.sql', []],
    ['adqMisspeltSelect.sql', [['mssql', /^line 4:\d+: syntax error near/]]],
    ['adqMisspeltSelectAsOtherKind.sql', [['mssql', /parses as 2 statements .*expected one select/]]],
    ['adqTopInOracle.sql', [['oracle', /^line 7:12: mismatched input '1'/], ['oracle', /^line 7: TOP is T-SQL/]]],
    ['qryMissingSection.sql', [['postgresql', /^missing section$/]]],
    ['qryUnknownDialect.sql', [['postgres', /^unknown dialect/], ['postgresql', /^missing section$/]]],
    ['adqParameterMismatch.sql', [['postgresql', /^parameters differ: uses :P_NMCLIENTE, which the mssql text does not$/]]],
    ['acmSelectInstead.sql', [['mssql', /parses as select, expected insert or update/], ['oracle', /parses as select, expected insert or update/]]],
    [
        'adqWordsOfTheOtherDialect.sql',
        [
            ['mssql', /NVL\( is Oracle/],
            ['mssql', /\|\| concatenates only in Oracle/],
            ['oracle', /ISNULL\( is T-SQL/],
            ['oracle', /\+ with a literal concatenates only in T-SQL/],
        ],
    ],
    ['xyzNoKind.sql', [['mssql', /does not say the statement's kind/], ['oracle', /does not say the statement's kind/]]],
    [
        'adqPatindexUnguarded.sql',
        [
            ['mssql', /^line 9: SUBSTRING starts at PATINDEX\('%\[a-z,1-9\]%', UPPER\(CDIDCONSUMID\)\), which is 0 /],
            ['mssql', /^line 10: SUBSTRING starts at PATINDEX\('%\[a-z,1-9\]%', UPPER\(:P_CODIGO\)\), which is 0 /],
        ],
    ],
    ['adqPatindexGuarded.sql', []],
    [
        'adqNullOrderUnstated.sql',
        [
            ['oracle', /^line 19: ORDER BY key CLIENFILIAL\.IDCLIENPRIN DESC may be null .*add NULLS LAST$/],
            ['oracle', /^line 20: ORDER BY key MUN\.CDMUNICIPIO may be null .*add NULLS FIRST$/],
            ['oracle', /^line 21: ORDER BY key 2 may be null .*add NULLS FIRST$/],
        ],
    ],
    ['adqNullOrderStated.sql', []],
    ['adqIncludesGood.sql', []],
    ['adqIncludesMissing.sql', [['mssql', /syntax error near/], ['oracle', /mismatched input/]]],
];

for (const [file, expected] of CASES) {
    test(file, () => {
        const { problems } = checkStatementFile(path.join(FIXTURES, file));
        const shown = problems.map(({ dialect, message }) => `${dialect}: ${message}`).join('\n');
        assert.strictEqual(problems.length, expected.length, shown);
        expected.forEach(([dialect, pattern], index) => {
            assert.strictEqual(problems[index].dialect, dialect, shown);
            assert.match(problems[index].message, pattern);
        });
    });
}

function runCheck(...targets) {
    try {
        return { status: 0, stdout: execFileSync('node', [path.join(__dirname, '..', 'check.js'), ...targets]).toString() };
    } catch (error) {
        return { status: error.status, stdout: error.stdout.toString() };
    }
}

test('prints one line per problem and a summary counted per file and dialect, failing when any', () => {
    const { status, stdout } = runCheck(path.join(FIXTURES, 'qryMissingSection.sql'), path.join(FIXTURES, 'acmGood.sql'));
    assert.strictEqual(status, 1);
    assert.deepStrictEqual(stdout.trim().split('\n'), [
        `${path.join(FIXTURES, 'qryMissingSection.sql')}: postgresql: missing section`,
        '7 passed, 1 failed',
    ]);
});

test('passes when nothing failed', () => {
    const { status, stdout } = runCheck(path.join(FIXTURES, 'adqGood.sql'));
    assert.strictEqual(status, 0);
    assert.strictEqual(stdout, '4 passed, 0 failed\n');
});

'use strict';
// The screens for an unguarded PATINDEX start (T-SQL) and an unstated null order (Oracle), and
// the schema reading the second one relies on, each over a table of small texts.

const test = require('node:test');
const assert = require('node:assert');
const { checkPatindexGuards } = require('../lib/patindexGuard');
const { checkNullOrder } = require('../lib/nullOrder');
const { columnsOfSchema, schemaColumns } = require('../lib/schemaColumns');

const SCHEMA = columnsOfSchema(`
CREATE TABLE IF NOT EXISTS CLIENTE (
    CDCLIENTE       VARCHAR(21) NOT NULL PRIMARY KEY,
    NMFANTCLIE      VARCHAR(50)
);
CREATE TABLE IF NOT EXISTS CONSUMIDOR (
    CDCLIENTE       VARCHAR(21) NOT NULL,
    CDCONSUMIDOR    VARCHAR(21),
    CDIDCONSUMID    VARCHAR(21),
    -- a comment NOT NULL
    NMCONSUMIDOR    VARCHAR(50),
    PRIMARY KEY (CDCLIENTE, CDCONSUMIDOR)
);
CREATE TABLE IF NOT EXISTS PARAVEND (
    CDFILIAL        VARCHAR(4) NOT NULL PRIMARY KEY,
    CDCLIENTE       VARCHAR(21)
);
`);

test('the schema gives NOT NULL to columns so declared and to primary key columns', () => {
    const notNull = (table) => [...SCHEMA.get(table)].filter(([, never]) => never).map(([column]) => column);
    assert.deepStrictEqual(notNull('CLIENTE'), ['CDCLIENTE']);
    assert.deepStrictEqual(notNull('CONSUMIDOR'), ['CDCLIENTE', 'CDCONSUMIDOR']);
    assert.deepStrictEqual(notNull('PARAVEND'), ['CDFILIAL']);
    assert.strictEqual(SCHEMA.get('CONSUMIDOR').get('NMCONSUMIDOR'), false);
});

test("the project's schema is read: the main-client flag may be null, a consumer's key may not", () => {
    const tables = schemaColumns();
    assert.strictEqual(tables.get('CLIENFILIAL').get('IDCLIENPRIN'), false);
    assert.strictEqual(tables.get('CONSUMIDOR').get('CDIDCONSUMID'), false);
    assert.strictEqual(tables.get('CONSUMIDOR').get('CDCONSUMIDOR'), true);
});

const section = (text) => ({ dialect: 'oracle', firstLine: 1, text });

// Each Oracle text with the ORDER BY keys reported, as written.
const NULL_ORDER_CASES = [
    ['nullable column, descending', 'SELECT 1 FROM CONSUMIDOR ORDER BY CONSUMIDOR.CDIDCONSUMID DESC', ['CONSUMIDOR.CDIDCONSUMID DESC']],
    ['nullable column with its null order', 'SELECT 1 FROM CONSUMIDOR ORDER BY CDIDCONSUMID DESC NULLS LAST', []],
    ['nulls first, lower case', 'select 1 from CONSUMIDOR order by CDIDCONSUMID nulls first', []],
    ['primary key columns, qualified and not', 'SELECT 1 FROM CONSUMIDOR ORDER BY CONSUMIDOR.CDCLIENTE, CDCONSUMIDOR DESC', []],
    ['alias of a table', 'SELECT 1 FROM CONSUMIDOR C ORDER BY C.CDCONSUMIDOR, C.NMCONSUMIDOR', ['C.NMCONSUMIDOR']],
    ['table of an unknown alias', 'SELECT 1 FROM CONSUMIDOR C ORDER BY X.CDCONSUMIDOR', ['X.CDCONSUMIDOR']],
    [
        'unqualified column nullable in one of the tables holding it',
        'SELECT 1 FROM CONSUMIDOR INNER JOIN PARAVEND ON PARAVEND.CDCLIENTE = CONSUMIDOR.CDCLIENTE ORDER BY CDCLIENTE',
        ['CDCLIENTE'],
    ],
    [
        'NOT NULL column of a LEFT JOINed table',
        'SELECT 1 FROM CONSUMIDOR LEFT OUTER JOIN CLIENTE CL ON CL.CDCLIENTE = CONSUMIDOR.CDCLIENTE ORDER BY CL.CDCLIENTE',
        ['CL.CDCLIENTE'],
    ],
    [
        'any column of a text with an old-style outer join',
        'SELECT 1 FROM CONSUMIDOR, CLIENTE WHERE CLIENTE.CDCLIENTE (+) = CONSUMIDOR.CDCLIENTE ORDER BY CONSUMIDOR.CDCLIENTE',
        ['CONSUMIDOR.CDCLIENTE'],
    ],
    ['position of a literal', "SELECT 0 AS NRORDEM, CDIDCONSUMID FROM CONSUMIDOR UNION ALL SELECT 1, CDIDCONSUMID FROM CONSUMIDOR ORDER BY 1", []],
    ['position of a nullable column', 'SELECT CDCLIENTE, CDIDCONSUMID ID FROM CONSUMIDOR ORDER BY 2', ['2']],
    ['position past the select list', 'SELECT CDCLIENTE FROM CONSUMIDOR ORDER BY 3', ['3']],
    ['expression', 'SELECT 1 FROM CONSUMIDOR ORDER BY UPPER(CDCONSUMIDOR), CDCLIENTE', ['UPPER(CDCONSUMIDOR)']],
    ["empty literal, a null on Oracle", "SELECT 1 FROM CONSUMIDOR ORDER BY '', 'A'", ["''"]],
    [
        'window and subquery orders, ended by their parenthesis',
        'SELECT ROW_NUMBER() OVER (ORDER BY NMCONSUMIDOR) N FROM (SELECT * FROM CONSUMIDOR ORDER BY CDCONSUMIDOR) CONSUMIDOR',
        ['NMCONSUMIDOR'],
    ],
    ['keys ended by FETCH', 'SELECT 1 FROM CONSUMIDOR ORDER BY CDCONSUMIDOR FETCH FIRST 1 ROWS ONLY', []],
    ['ORDER BY in a comment or literal', "SELECT 'ORDER BY X' FROM CONSUMIDOR -- ORDER BY NMCONSUMIDOR", []],
];

for (const [name, text, expected] of NULL_ORDER_CASES) {
    test(`null order: ${name}`, () => {
        const reported = checkNullOrder(section(text), SCHEMA).map((message) => /ORDER BY key (.*) may be null/.exec(message)[1]);
        assert.deepStrictEqual(reported, expected);
    });
}

test('null order: the advice follows the direction, as SQL Server sorts', () => {
    const [descending, ascending] = checkNullOrder(section('SELECT 1 FROM CONSUMIDOR\n ORDER BY NMCONSUMIDOR DESC,\n CDIDCONSUMID ASC'), SCHEMA);
    assert.match(descending, /^line 2: .*add NULLS LAST$/);
    assert.match(ascending, /^line 3: .*add NULLS FIRST$/);
});

// Each T-SQL text with the PATINDEX starts reported, as written.
const PATINDEX_CASES = [
    ['unguarded start', "SELECT SUBSTRING(X, PATINDEX('%[1-9]%', X), LEN(X)) FROM T", ["PATINDEX('%[1-9]%', X)"]],
    ['guarded with > 0', "SELECT SUBSTRING(X, PATINDEX('%[1-9]%', X), LEN(X)) FROM T WHERE PATINDEX('%[1-9]%', X) > 0", []],
    ['guarded with 0 <, other case and blanks', "SELECT SUBSTRING(X, PATINDEX('%[1-9]%', X), 9) FROM T WHERE 0<patindex('%[1-9]%',x)", []],
    ['guard of another value', "SELECT SUBSTRING(X, PATINDEX('%[1-9]%', X), 9) FROM T WHERE PATINDEX('%[1-9]%', Y) > 0", ["PATINDEX('%[1-9]%', X)"]],
    ['guard with a pattern of other case', "SELECT SUBSTRING(X, PATINDEX('%[a-z]%', X), 9) FROM T WHERE PATINDEX('%[A-Z]%', X) > 0", ["PATINDEX('%[a-z]%', X)"]],
    ['compared with >= 0, no guard', "SELECT SUBSTRING(X, PATINDEX('%[1-9]%', X), 9) FROM T WHERE PATINDEX('%[1-9]%', X) >= 0", ["PATINDEX('%[1-9]%', X)"]],
    ['compared > 0.5, no guard', "SELECT SUBSTRING(X, PATINDEX('%[1-9]%', X), 9) FROM T WHERE PATINDEX('%[1-9]%', X) > 0.5", ["PATINDEX('%[1-9]%', X)"]],
    ['start of an expression', "SELECT SUBSTRING(X, PATINDEX('%[1-9]%', X) + 1, 9) FROM T", ["PATINDEX('%[1-9]%', X)"]],
    ['PATINDEX as the length', "SELECT SUBSTRING(X, 1, PATINDEX('% %', X)) FROM T", []],
    ['in a comment', "SELECT X FROM T -- SUBSTRING(X, PATINDEX('%a%', X), 2)", []],
];

for (const [name, text, expected] of PATINDEX_CASES) {
    test(`PATINDEX start: ${name}`, () => {
        const reported = checkPatindexGuards({ dialect: 'mssql', firstLine: 1, text }).map(
            (message) => /SUBSTRING starts at (.*), which is 0/.exec(message)[1],
        );
        assert.deepStrictEqual(reported, expected);
    });
}

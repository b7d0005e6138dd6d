'use strict';
// The columns the schema declares NOT NULL, read from the PostgreSQL schema (db/schema/
// postgresql.sql), which holds the same tables, columns and keys as the servers' databases.
// A column is NOT NULL when its line says so or when it is in the table's PRIMARY KEY.

const fs = require('node:fs');
const path = require('node:path');

const SCHEMA = path.join(__dirname, '..', '..', '..', 'db', 'schema', 'postgresql.sql');

// Map of upper-case table name to a map of its upper-case column names to whether each is
// NOT NULL.
function columnsOfSchema(schemaText) {
    const tables = new Map();
    const tablePattern = /CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(\w+)\s*\(([\s\S]*?)\n\s*\)\s*;/gi;
    for (const [, table, body] of schemaText.matchAll(tablePattern)) {
        const columns = new Map();
        for (const rawLine of body.split('\n')) {
            const line = rawLine.replace(/--.*$/, '').trim();
            const key = /^PRIMARY\s+KEY\s*\(([^)]*)\)/i.exec(line);
            if (key) {
                key[1].split(',').forEach((name) => columns.set(name.trim().toUpperCase(), true));
                continue;
            }
            const column = /^(\w+)\s+\w/.exec(line);
            if (column && !/^(CONSTRAINT|UNIQUE|FOREIGN|CHECK)$/i.test(column[1])) {
                const notNull = /\bNOT\s+NULL\b|\bPRIMARY\s+KEY\b/i.test(line);
                columns.set(column[1].toUpperCase(), notNull || columns.get(column[1].toUpperCase()) === true);
            }
        }
        tables.set(table.toUpperCase(), columns);
    }
    return tables;
}

let cached = null;

function schemaColumns() {
    if (!cached) {
        cached = columnsOfSchema(fs.readFileSync(SCHEMA, 'utf8'));
    }
    return cached;
}

module.exports = { columnsOfSchema, schemaColumns };

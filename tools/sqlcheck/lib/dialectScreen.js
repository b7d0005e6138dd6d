'use strict';
// Words of one dialect that must not stand in the other's text. The parsers read much of both
// dialects (an Oracle parser takes ISNULL as any function call, the T-SQL one takes ROWNUM as a
// column), so these words are screened for on the code outside quotes and comments.

const { codeOnly } = require('./sqlText');

const TSQL_ONLY = [
    { pattern: /\bTOP\s/i, message: 'TOP is T-SQL; Oracle limits rows with ROWNUM' },
    { pattern: /\bISNULL\s*\(/i, message: 'ISNULL( is T-SQL; Oracle uses NVL(' },
    { pattern: /\bGETDATE\s*\(/i, message: 'GETDATE( is T-SQL; Oracle uses SYSDATE' },
    { pattern: /\bCONVERT\s*\(/i, message: 'CONVERT( is T-SQL; Oracle uses TO_CHAR(, TO_NUMBER( or CAST(' },
    { pattern: /\+\s*'|'\s*\+/, message: "+ with a literal concatenates only in T-SQL; Oracle uses ||" },
    { pattern: /\bSUBSTRING\s*\(/i, message: 'SUBSTRING( is T-SQL; Oracle uses SUBSTR(' },
    { pattern: /\bLEN\s*\(/i, message: 'LEN( is T-SQL; Oracle uses LENGTH(' },
    { pattern: /\bPATINDEX\s*\(|\bCHARINDEX\s*\(/i, message: 'PATINDEX( and CHARINDEX( are T-SQL; Oracle uses INSTR(' },
    { pattern: /\bREPLICATE\s*\(/i, message: 'REPLICATE( is T-SQL; Oracle pads with LPAD(' },
    { pattern: /\bDATEADD\s*\(|\bDATEDIFF\s*\(/i, message: 'DATEADD( and DATEDIFF( are T-SQL; Oracle does date arithmetic' },
    { pattern: /\bNOLOCK\b/i, message: 'NOLOCK is a T-SQL table hint' },
    { pattern: /@[A-Za-z_]/, message: 'an @NAME variable is T-SQL; statements bind :NAME markers' },
];

const ORACLE_ONLY = [
    { pattern: /\bROWNUM\b/i, message: 'ROWNUM is Oracle; T-SQL limits rows with TOP' },
    { pattern: /\bNVL2?\s*\(/i, message: 'NVL( is Oracle; T-SQL uses ISNULL( or COALESCE(' },
    { pattern: /\bSYSDATE\b/i, message: 'SYSDATE is Oracle; T-SQL uses GETDATE()' },
    { pattern: /\|\|/, message: '|| concatenates only in Oracle; T-SQL uses +' },
    { pattern: /\bTO_CHAR\s*\(/i, message: 'TO_CHAR( is Oracle; T-SQL uses CONVERT(VARCHAR, x)' },
    { pattern: /\bTO_DATE\s*\(|\bTO_NUMBER\s*\(/i, message: 'TO_DATE( and TO_NUMBER( are Oracle; T-SQL uses CONVERT( or CAST(' },
    { pattern: /\bSUBSTR\s*\(/i, message: 'SUBSTR( is Oracle; T-SQL uses SUBSTRING(' },
    { pattern: /\bDECODE\s*\(/i, message: 'DECODE( is Oracle; T-SQL uses CASE' },
    { pattern: /\bLPAD\s*\(|\bRPAD\s*\(/i, message: 'LPAD( and RPAD( are Oracle; T-SQL uses REPLICATE(' },
    { pattern: /\bINSTR\s*\(/i, message: 'INSTR( is Oracle; T-SQL uses CHARINDEX(' },
    { pattern: /\bDUAL\b/i, message: 'DUAL is Oracle; T-SQL selects without FROM' },
];

// Line of the file a position of the section's text stands on.
function lineAt(text, offset, firstLine) {
    return firstLine + (text.slice(0, offset).match(/\n/g) || []).length;
}

function screen(section, rules) {
    const code = codeOnly(section.text);
    return rules.flatMap(({ pattern, message }) => {
        const match = pattern.exec(code);
        return match ? [`line ${lineAt(code, match.index, section.firstLine)}: ${message}`] : [];
    });
}

const screenOracleText = (section) => screen(section, TSQL_ONLY);
const screenTsqlText = (section) => screen(section, ORACLE_ONLY);

module.exports = { screenOracleText, screenTsqlText };

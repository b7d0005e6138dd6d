'use strict';
// What kind of statement a name promises: queries ("adq", "qry") read, commands ("acm")
// insert or update. A lenient parser can read a misspelt keyword as some other statement, so
// a text is accepted only when it parses as one statement of the promised kind.

const KINDS_BY_PREFIX = [
    { prefix: 'adq', kinds: ['select'] },
    { prefix: 'qry', kinds: ['select'] },
    { prefix: 'acm', kinds: ['insert', 'update'] },
];

// The statement kinds a name allows, or null when its prefix promises none.
function expectedKinds(name) {
    const entry = KINDS_BY_PREFIX.find(({ prefix }) => name.startsWith(prefix));
    return entry ? entry.kinds : null;
}

function describeKinds(kinds) {
    return kinds.join(' or ');
}

// The problem with the kinds a text parsed as (one entry per statement), or null when it is
// one statement of an allowed kind.
function kindProblem(found, allowed) {
    if (found.length !== 1) {
        return `parses as ${found.length} statements (${found.join(', ')}), expected one ${describeKinds(allowed)}`;
    }
    if (!allowed.includes(found[0])) {
        return `parses as ${found[0]}, expected ${describeKinds(allowed)}`;
    }
    return null;
}

function unknownPrefixProblem() {
    const prefixes = KINDS_BY_PREFIX.map(({ prefix, kinds }) => `${prefix}: ${describeKinds(kinds)}`);
    return `the name does not say the statement's kind (${prefixes.join('; ')})`;
}

module.exports = { expectedKinds, kindProblem, unknownPrefixProblem };

#!/usr/bin/env bash
# The loyalty till of the demo home through pos-host: each demo script of the loyalty flows
# ends as its comment says. Prints the closing line "N passed, N failed".
set -u
pos_host="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
source "$(dirname "$0")/../host/checks.sh"

"$pos_host" demo --home "$home/demo" >/dev/null || exit 1

call_loyalty() {
    "$pos_host" call --home "$home/demo/fidelidade" --script "$home/demo/scripts/$1"
}

card_check_confirms_the_benefits() {
    local out
    out=$(call_loyalty fidelidade.txt) || return 1
    grep -q '"result": true' <<<"$out" && grep -q '"Lia Valida"' <<<"$out"
}

quick_registration_identifies_the_new_card() {
    local out
    out=$(call_loyalty cadastro_rapido.txt) || return 1
    grep -q '"result": true' <<<"$out" && grep -q 'Cadastro realizado com sucesso' <<<"$out" &&
        grep -q '"000000011739053344705"' <<<"$out"
}

# The same card again, as a second till would key it: taken, nothing identified.
second_registration_finds_the_card_taken() {
    local out
    out=$(call_loyalty cadastro_rapido.txt) || return 1
    grep -q '"result": false' <<<"$out" &&
        grep -q 'Cartão já cadastrado na campanha de benefícios' <<<"$out"
}

password_registration_then_benefits() {
    local out
    out=$(call_loyalty cadastro_senha.txt) || return 1
    grep -q '"result": true' <<<"$out" && grep -q 'Senha cadastrada com sucesso' <<<"$out" &&
        grep -q '"Davi Diretor"' <<<"$out" && ! grep -q '4321' <<<"$out"
}

# The card check's refusals, keyed at the loyalty till: expired benefits name their end, a
# blocked card says so; nothing is identified.
card_refused_with() {
    local out
    printf '%s\n+600 type %s\n+100 key Enter\n' \
        "$(grep -m1 '^clock ' "$home/demo/scripts/fidelidade.txt")" "$1" >"$home/card.txt"
    out=$("$pos_host" call --home "$home/demo/fidelidade" --script "$home/card.txt") || return 1
    grep -q '"result": false' <<<"$out" && grep -q "$2" <<<"$out"
}

# The main till's branch runs no campaign: Ana Souza is identified without a card check.
main_till_has_no_card_check() {
    local out
    out=$("$pos_host" call --home "$home/demo" --script "$home/demo/scripts/digitar.txt") ||
        return 1
    grep -q '"result": true' <<<"$out" && grep -q '"Ana Souza"' <<<"$out" &&
        ! grep -qi 'benef' <<<"$out"
}

check card_check_confirms_the_benefits card_check_confirms_the_benefits
check quick_registration_identifies_the_new_card quick_registration_identifies_the_new_card
check second_registration_finds_the_card_taken second_registration_finds_the_card_taken
check password_registration_then_benefits password_registration_then_benefits
check expired_benefits_are_refused card_refused_with 0000000026 'benefício associado ao cartão expirou'
check blocked_card_is_refused card_refused_with 0000000034 'Cartão bloqueado em'
check main_till_has_no_card_check main_till_has_no_card_check
report_checks

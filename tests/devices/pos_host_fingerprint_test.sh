#!/usr/bin/env bash
# The fingerprint till of the demo home through pos-host: the plug-in loads the reader
# simulator by the name its configuration gives, synchronises the templates on the first
# call, and the demo script's finger identifies Bruno Lima; the second call has nothing to
# synchronise. Prints the closing line "N passed, N failed".
set -u
pos_host="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
source "$(dirname "$0")/../host/checks.sh"

# The till names its reader control file in its consumidor.conf.
unset CIDBIO_SIM_CONTROL
"$pos_host" demo --home "$home/demo" >/dev/null || exit 1

call_digital() {
    "$pos_host" call --home "$home/demo/digital" --script "$home/demo/scripts/digital.txt"
}

identifies_by_finger() {
    local out
    out=$(call_digital) || return 1
    grep -q '"result": true' <<<"$out" && grep -q '"Bruno Lima"' <<<"$out" &&
        grep -q 'Validando os Dados do Leitor' <<<"$out"
}

templates_reached_the_reader() {
    grep -q "^5678	DEMO-TPL-0000005678$" "$home/demo/digital/leitor.txt.templates"
}

second_call_has_nothing_to_synchronise() {
    local out
    out=$(call_digital) || return 1
    grep -q '"result": true' <<<"$out" && ! grep -q '"progress"' <<<"$out"
}

# The plug-in exports its entry point, its two variables, StartLeitorIdBio and the reader
# library's 27 entry-point variables, and nothing else.
exports_exactly_the_reader_binding() {
    local expected actual
    expected=$(printf '%s\n' PesqConsumidor Rev_DisplayOK frmInfConsumidor StartLeitorIdBio \
        CIDBIO_SetSerialCommPort \
        CIDBIO_Init \
        CIDBIO_Terminate \
        CIDBIO_CaptureImage \
        CIDBIO_CaptureImageAndTemplate \
        CIDBIO_CaptureAndEnroll \
        CIDBIO_CaptureAndIdentify \
        CIDBIO_CaptureAndMatch \
        CIDBIO_CheckFingerprint \
        CIDBIO_CancelCapture \
        CIDBIO_ExtractTemplateFromImage \
        CIDBIO_MergeTemplates \
        CIDBIO_MatchTemplates \
        CIDBIO_MatchTemplateByID \
        CIDBIO_GetTemplateIDs \
        CIDBIO_GetTemplate \
        CIDBIO_SaveTemplate \
        CIDBIO_DeleteTemplate \
        CIDBIO_DeleteAllTemplates \
        CIDBIO_SetParameter \
        CIDBIO_GetParameter \
        CIDBIO_GetDeviceInfo \
        CIDBIO_UpdateFirmware \
        CIDBIO_GetErrorMessage \
        CIDBIO_FreeByteArray \
        CIDBIO_FreeString \
        CIDBIO_FreeIDArray | sort)
    actual=$(nm -D --defined-only --extern-only "$(dirname "$pos_host")/libconsumidor.so" | awk '{print $3}' | sort)
    [ "$expected" = "$actual" ]
}

check identifies_by_finger identifies_by_finger
check templates_reached_the_reader templates_reached_the_reader
check second_call_has_nothing_to_synchronise second_call_has_nothing_to_synchronise
check exports_exactly_the_reader_binding exports_exactly_the_reader_binding
report_checks

#!/usr/bin/env bash
# Identifies the demo consumer Ana Souza through a device, as a till would: pos-host loads the
# plug-in and plays one of the demo home's device scripts; the device is simulated through the
# interface a real one uses.
#   badge   a reader on a pseudo-terminal sends "1234" CR LF (IDTIPOPROX "1")
#   pinpad  the funds-transfer client simulator keys the CPF 52998224725
#   card    pcscd with the vsmartcard virtual reader and a fake card 04A1B2C3 (IDTIPOPROX "7")
# usage: demo-devices.sh POS_HOST BUILD_DIR badge|pinpad|card   (prints pos-host's JSON)
set -euo pipefail
pos_host="$1" build="$2" device="$3"
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
"$pos_host" demo --home "$work/demo" >/dev/null

# Sets terminal parameters (attributes of the parameter file's one row).
parameter() {
    sed -i "s|$1=\"[^\"]*\"|$1=\"$2\"|" "$work/demo/PARAMETROSKVO.CDS"
}

case "$device" in
badge)
    python3 - "$work/tty" <<'PY' &
import os, pty, sys, time, tty
master, slave = pty.openpty()
tty.setraw(master)
open(sys.argv[1] + ".name", "w").write(os.ttyname(slave))
os.close(slave)
time.sleep(1)
os.write(master, b"1234\r\n")
time.sleep(60)
PY
    pids+=($!)
    for _ in $(seq 50); do [ -s "$work/tty.name" ] && break; sleep 0.1; done
    parameter IDTIPOPROX 1
    parameter CDPORTAPROX "$(cat "$work/tty.name")"
    parameter NRVELOCPROX 9600
    script=cracha-porta.txt
    ;;
pinpad)
    parameter IDHABCPFPINPAD S
    parameter IDINFOCPFPINPAD S
    parameter IDUTILTEF T
    echo "CONSUMIDOR_CLISITEF=$build/simulators/clisitef/libclisitef-simulador.so" >>"$work/demo/consumidor.conf"
    printf 'cpf=52998224725\ndemora_ms=300\n' >"$work/clisitef.conf"
    export CLISITEF_SIMULADOR="$work/clisitef.conf"
    script=cpf-pinpad.txt
    ;;
card)
    sqlite3 "$work/demo/consumidor.db" \
        "UPDATE CONSUMIDOR SET CDCARTAOMIFARE = '04A1B2C3' WHERE CDIDCONSUMID = '1234';"
    mkdir "$work/reader.conf.d"
    # The virtual reader's port (30001, 0x7531) lies below the ports the kernel hands out to
    # outgoing connections, so no connection of another program can be holding it.
    printf 'FRIENDLYNAME "Virtual PCD"\nDEVICENAME /dev/null:0x7531\nLIBPATH /usr/lib/pcsc/drivers/serial/libifdvpcd.so\nCHANNELID 0x7531\n' \
        >"$work/reader.conf.d/vpcd"
    pcscd -f -c "$work/reader.conf.d" >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
    python3 "$here/../simulators/card/fake_card.py" 04A1B2C3 --port 30001 &
    pids+=($!)
    parameter IDTIPOPROX 7
    script=cartao.txt
    ;;
*)
    echo "unknown device '$device'" >&2
    exit 2
    ;;
esac
"$pos_host" call --home "$work/demo" --script "$work/demo/scripts/$script"

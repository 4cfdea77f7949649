#!/usr/bin/env bash
usage() {
    cat <<'EOF'
Makes the certificates `./play --web --lan --https` serves with, using
Debian's openssl, in build/https/:
  kelno-ca.crt / kelno-ca.key   a certificate authority made on this machine,
                                which the phone is told to trust once;
  server.crt / server.key       the page server's certificate, signed by it,
                                for localhost and the addresses given.
The authority can vouch only for private addresses (10/8, 172.16/12,
192.168/16, the carriers' shared 100.64/10, 127/8) and localhost names:
trusting it lets no one pose as any site on the internet, even if its key
left this machine. An address outside them is left out of the server's
certificate (one name outside would make the whole certificate fail), and
said so. The keys are
readable by their owner only. The authority is made once and kept (the
phone trusts that one); the server's certificate is made anew when the
addresses change or it nears its end.
  tools/web-certificate.sh ADDRESS...   (KELNO_CERT_DIR: another folder than build/https)
EOF
}
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
    usage
    exit 0
fi
command -v openssl >/dev/null || { source tools/deps.sh; kelno_install_packages openssl; }
dir=${KELNO_CERT_DIR:-build/https}
mkdir -p "$dir"
chmod 700 "$dir"
umask 077

if [ ! -s "$dir/kelno-ca.crt" ] || [ ! -s "$dir/kelno-ca.key" ]; then
    cat > "$dir/ca.cnf" <<'CNF'
[req]
distinguished_name = name
x509_extensions = ca
prompt = no
[name]
CN = kelno local network authority
[ca]
basicConstraints = critical, CA:TRUE, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
nameConstraints = critical, permitted;IP:10.0.0.0/255.0.0.0, permitted;IP:172.16.0.0/255.240.0.0, permitted;IP:192.168.0.0/255.255.0.0, permitted;IP:100.64.0.0/255.192.0.0, permitted;IP:127.0.0.0/255.0.0.0, permitted;DNS:localhost, permitted;DNS:.local
CNF
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
        -config "$dir/ca.cnf" -keyout "$dir/kelno-ca.key" -out "$dir/kelno-ca.crt" 2>/dev/null
    rm -f "$dir/server.crt"
    chmod 644 "$dir/kelno-ca.crt"
fi

names="DNS:localhost,IP:127.0.0.1"
# Whether an IPv4 address lies in the ranges the authority may vouch for.
private_address() {
    local a b c d
    IFS=. read -r a b c d <<<"$1"
    for part in "$a" "$b" "$c" "$d"; do
        [[ "$part" =~ ^[0-9]+$ ]] && [ "$part" -le 255 ] || return 1
    done
    [ "$a" -eq 10 ] || [ "$a" -eq 127 ] || { [ "$a" -eq 172 ] && [ "$b" -ge 16 ] && [ "$b" -le 31 ]; } ||
        { [ "$a" -eq 192 ] && [ "$b" -eq 168 ]; } || { [ "$a" -eq 100 ] && [ "$b" -ge 64 ] && [ "$b" -le 127 ]; }
}
for address in "$@"; do
    case "$address" in
        *:*) ;;  # IPv6: the phone is told an IPv4 address
        *)
            if private_address "$address"; then
                names="$names,IP:$address"
            else
                echo "kelno: $address is not a private network address; the certificate leaves it out, so a phone cannot use it over HTTPS" >&2
            fi ;;
    esac
done
# Browsers refuse server certificates that last over 398 days.
if [ -s "$dir/server.crt" ] && [ "$(cat "$dir/server.names" 2>/dev/null)" = "$names" ] &&
    openssl x509 -in "$dir/server.crt" -noout -checkend $((7 * 24 * 3600)) >/dev/null; then
    exit 0
fi
cat > "$dir/server.cnf" <<CNF
[req]
distinguished_name = name
prompt = no
[name]
CN = kelno page server
[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = $names
CNF
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -config "$dir/server.cnf" \
    -keyout "$dir/server.key" -out "$dir/server.csr" 2>/dev/null
openssl x509 -req -in "$dir/server.csr" -CA "$dir/kelno-ca.crt" -CAkey "$dir/kelno-ca.key" -CAcreateserial \
    -days 397 -extfile "$dir/server.cnf" -extensions server -out "$dir/server.crt" 2>/dev/null
rm -f "$dir/server.csr"
echo "$names" > "$dir/server.names"
echo "kelno: made a certificate for $names in $dir/" >&2

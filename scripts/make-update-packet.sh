#!/usr/bin/env bash
# Signs an update packet for the update server:
#   scripts/make-update-packet.sh PRIVATE_KEY.pem ENTRIES.json > UpdateInformation.html
# ENTRIES.json is the JSON array of update entries; it goes into the packet
# byte for byte after the header line "VEZI " + the RSA signature (PKCS#1 v1.5,
# SHA-256) of exactly those bytes in hexadecimal. The program checks it with
# the public half of the key (its setting update/publicKey), which is
#   openssl rsa -in PRIVATE_KEY.pem -pubout -outform DER | od -An -v -tx1 | tr -d ' \n'
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 PRIVATE_KEY.pem ENTRIES.json > UpdateInformation.html" >&2
  exit 2
fi
key=$1
entries=$2
for f in "$key" "$entries"; do
  if [ ! -f "$f" ] || [ ! -r "$f" ]; then
    echo "make-update-packet: cannot read $f" >&2
    exit 1
  fi
done

signature=$(openssl dgst -sha256 -sign "$key" "$entries" | od -An -v -tx1 | tr -d ' \n')
if [ -z "$signature" ]; then
  echo "make-update-packet: openssl could not sign with $key" >&2
  exit 1
fi
printf 'VEZI %s\n' "$signature"
cat -- "$entries"

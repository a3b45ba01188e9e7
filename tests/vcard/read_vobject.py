#!/usr/bin/python3
"""Reads a vCard file with vobject, an independent parser, and prints every
property as JSON: one list per card of [name, params, value]. Structured
values become lists of their parts, pictures their SHA-1 and length."""
import base64
import hashlib
import json
import io
import sys

import vobject
import vobject.base


def photo_bytes(value, params):
    if isinstance(value, bytes):
        return value
    # vobject reads 3.0 rules, which split a 4.0 data: URI at its comma; the
    # raw content line is read below.
    return None


def raw_values(text):
    """The raw value of each PHOTO line, in order, through vobject's own line parser."""
    out = []
    for line, _n in vobject.base.getLogicalLines(io.StringIO(text)):
        name, params, value, group = vobject.base.parseLine(line)
        if name.upper() == 'PHOTO':
            out.append(value)
    return out


def main(path):
    with open(path, encoding='utf-8', newline='') as f:
        text = f.read()
    photos = iter(raw_values(text))
    cards = []
    for card in vobject.readComponents(text):
        props = []
        for child in card.getChildren():
            value = child.value
            params = {k: v for k, v in child.params.items()}
            if child.name == 'PHOTO':
                raw = next(photos)
                data = photo_bytes(value, params)
                if data is None and raw.startswith('data:'):
                    head, b64 = raw.split(',', 1)
                    data = base64.b64decode(b64)
                    params['MEDIATYPE'] = [head[5:].split(';')[0]]
                value = {'sha1': hashlib.sha1(data).hexdigest(), 'size': len(data)}
            elif isinstance(value, vobject.vcard.Name):
                value = [value.family, value.given, value.additional, value.prefix, value.suffix]
            elif isinstance(value, vobject.vcard.Address):
                value = [value.box, value.extended, value.street, value.city, value.region, value.code,
                         value.country]
            props.append([child.name, params, value])
        cards.append(props)
    json.dump(cards, sys.stdout, ensure_ascii=False)


if __name__ == '__main__':
    main(sys.argv[1])

#!/usr/bin/env python3
"""Writes the device descriptions that the program carries for the third-generation, the large
second-generation and the Vorsten interfaces, whose firmware cannot hand out a description of its
own, as one C++ source file of constant JSON texts.

Usage: make_third_gen_descriptions.py OUTPUT.cpp

The tables below are the facts of each model; a change to a table is a change to the program's
description of that model, so the build runs this script again whenever it changes.
"""

import json
import sys

SAMPLE_RATES = [44100, 48000, 88200, 96000, 176400, 192000]

# Client notification bits of the firmware.
NOTIFY_SWITCHES = 2097152  # bit 21
NOTIFY_LEVELS = 4194304  # bit 22
NOTIFY_INPUTS = 8388608  # bit 23
NOTIFY_OUTPUTS = 16777216  # bit 24

ELEMENT_SIZES = {"bool": 1, "uint8": 1, "int8": 1, "int16": 2, "uint32": 4, "appSpaceMixerChannelParams": 3}

# product id, model key, C++ name, product name, app-space layout
MODELS = [
    (0x4E11, "pimo", "Tamberly_Pimo_3rd_Gen_json", "Tamberly Pimo 3rd Gen", "S"),
    (0x4E10, "duon", "Tamberly_Duon_3rd_Gen_json", "Tamberly Duon 3rd Gen", "S"),
    (0x4E12, "quarn", "Tamberly_Quarn_3rd_Gen_json", "Tamberly Quarn 3rd Gen", "M"),
    (0x4E13, "ocren", "Tamberly_Ocren_3rd_Gen_json", "Tamberly Ocren 3rd Gen", "M"),
    (0x4E14, "narvo3", "Tamberly_Narvo_3rd_Gen_json", "Tamberly Narvo 3rd Gen", "M"),
    (0x4E15, "vesk3", "Tamberly_Vesk_3rd_Gen_json", "Tamberly Vesk 3rd Gen", "M"),
    (0x4E03, "sefra2", "Tamberly_Sefra_2nd_Gen_json", "Tamberly Sefra 2nd Gen", "T"),
    (0x4E04, "narvo2", "Tamberly_Narvo_2nd_Gen_json", "Tamberly Narvo 2nd Gen", "T"),
    (0x4E01, "vesk2", "Tamberly_Vesk_2nd_Gen_json", "Tamberly Vesk 2nd Gen", "T"),
    (0x4E0A, "dalvo", "Vorsten_Plus_Dalvo_json", "Vorsten+ Dalvo", "V"),
    (0x4E0B, "tarvo", "Vorsten_Plus_Tarvo_json", "Vorsten+ Tarvo", "V"),
    (0x4E0C, "ostvo", "Vorsten_Plus_Ostvo_json", "Vorsten+ Ostvo", "V"),
    (0x4E06, "dalvo", "Vorsten_USB_Dalvo_json", "Vorsten Dalvo USB", "V"),
    (0x4E07, "tarvo", "Vorsten_USB_Tarvo_json", "Vorsten Tarvo USB", "V"),
    (0x4E08, "ostvo", "Vorsten_USB_Ostvo_json", "Vorsten Ostvo USB", "V"),
]

# Inputs: analogue, S/PDIF pair, ADAT, playback channels, internal microphone pair, mix bus
# channels; the playback channels that stereo source pairs cover.
SOURCES = {
    "pimo": dict(analogue=2, spdif=False, adat=0, usb=0, internal=False, mixer=0, usbPairs=0),
    "duon": dict(analogue=2, spdif=False, adat=0, usb=0, internal=False, mixer=0, usbPairs=0),
    "quarn": dict(analogue=4, spdif=False, adat=0, usb=4, internal=False, mixer=6, usbPairs=4),
    "ocren": dict(analogue=6, spdif=True, adat=0, usb=6, internal=False, mixer=8, usbPairs=6),
    "narvo3": dict(analogue=8, spdif=True, adat=8, usb=8, internal=False, mixer=10, usbPairs=8),
    "vesk3": dict(analogue=8, spdif=True, adat=8, usb=20, internal=True, mixer=12, usbPairs=20),
    "sefra2": dict(analogue=4, spdif=True, adat=0, usb=6, internal=False, mixer=10, usbPairs=6),
    "narvo2": dict(analogue=8, spdif=True, adat=8, usb=8, internal=False, mixer=10, usbPairs=8),
    "vesk2": dict(analogue=8, spdif=True, adat=8, usb=20, internal=False, mixer=10, usbPairs=20),
    "dalvo": dict(analogue=2, spdif=True, adat=8, usb=4, internal=False, mixer=10, usbPairs=4),
    "tarvo": dict(analogue=8, spdif=True, adat=8, usb=8, internal=False, mixer=10, usbPairs=8),
    "ostvo": dict(analogue=8, spdif=True, adat=8, usb=20, internal=False, mixer=10, usbPairs=20),
}

MONITORS_4_HP = [("Monitor 1", 128), ("Monitor 2", 129), ("Monitor 3 / HP L", 130), ("Monitor 4 / HP R", 131)]
MONITORS_10 = [(f"Monitor {n}", 127 + n) for n in range(1, 7)] + [
    ("Monitor 7 / HP 1L", 134), ("Monitor 8 / HP 1R", 135), ("Monitor 9 / HP 2L", 136), ("Monitor 10 / HP 2R", 137)]
HEADPHONES_1_2 = [("Headphone 1L", 130), ("Headphone 1R", 131), ("Headphone 2L", 132), ("Headphone 2R", 133)]

# Outputs: analogue outputs with their pins, S/PDIF pair, ADAT, recording channels as runs of USB
# numbers with the loopback pair where it sits, mixer inputs.
DESTINATIONS = {
    "pimo": None,
    "duon": None,
    "quarn": dict(analogue=MONITORS_4_HP, spdif=False, adat=0, usb=[(1, 4), "loopback"], mixer=8),
    "ocren": dict(analogue=MONITORS_4_HP, spdif=True, adat=0, usb=[(1, 8), "loopback"], mixer=8),
    "narvo3": dict(analogue=[("Monitor 1", 128), ("Monitor 2", 129), ("Monitor 3", 134), ("Monitor 4", 135)]
                   + HEADPHONES_1_2, spdif=True, adat=0, usb=[(1, 10), "loopback", (13, 20)], mixer=20),
    "vesk3": dict(analogue=MONITORS_10, spdif=True, adat=8, usb=[(1, 8), "loopback", (11, 20)], mixer=25),
    "sefra2": dict(analogue=[("Monitor 1 / HP 1L", 128), ("Monitor 2 / HP 1R", 129), ("Monitor 3 / HP 2L", 130),
                             ("Monitor 4 / HP 2R", 131)], spdif=True, adat=0, usb=[(1, 6)], mixer=12),
    "narvo2": dict(analogue=[("Monitor 1", 128), ("Monitor 2", 129)] + HEADPHONES_1_2, spdif=True, adat=0,
                   usb=[(1, 18)], mixer=18),
    "vesk2": dict(analogue=MONITORS_10, spdif=True, adat=8, usb=[(1, 18)], mixer=18),
    "dalvo": dict(analogue=MONITORS_4_HP, spdif=False, adat=0, usb=[(1, 12)], mixer=16),
    "tarvo": dict(analogue=[("Monitor 1", 128), ("Monitor 2", 129), ("Monitor 3 / HP 1L", 130),
                            ("Monitor 4 / HP 1R", 131), ("Headphone 2L", 132), ("Headphone 2R", 133)],
                  spdif=True, adat=0, usb=[(1, 18)], mixer=18),
    "ostvo": dict(analogue=MONITORS_10, spdif=True, adat=8, usb=[(1, 18)], mixer=18),
}

# Named output pairs and the outputs they join; other pairs are "<left> - <right number>".
NAMED_OUTPUT_PAIRS = {
    "Monitor 3 - 4 / HP": ("Monitor 3 / HP L", "Monitor 4 / HP R"),
    "Monitor 3 - 4 / HP 1": ("Monitor 3 / HP 1L", "Monitor 4 / HP 1R"),
    "Monitor 1 - 2 / HP 1": ("Monitor 1 / HP 1L", "Monitor 2 / HP 1R"),
    "Monitor 3 - 4 / HP 2": ("Monitor 3 / HP 2L", "Monitor 4 / HP 2R"),
    "Monitor 7 - 8 / HP 1": ("Monitor 7 / HP 1L", "Monitor 8 / HP 1R"),
    "Monitor 9 - 10 / HP 2": ("Monitor 9 / HP 2L", "Monitor 10 / HP 2R"),
    "Headphones 1": ("Headphone 1L", "Headphone 1R"),
    "Headphones 2": ("Headphone 2L", "Headphone 2R"),
    "Loopback": ("Loopback 1", "Loopback 2"),
}

ADAT_PAIRS = [f"ADAT {n} - {n + 1}" for n in range(1, 8, 2)]
STEREO_DESTINATIONS = {
    "pimo": None,
    "duon": None,
    "quarn": ["Monitor 1 - 2", "Monitor 3 - 4 / HP", "Loopback"],
    "ocren": ["Monitor 1 - 2", "Monitor 3 - 4 / HP", "S/PDIF 1 - 2", "Loopback"],
    "narvo3": ["Monitor 1 - 2", "Monitor 3 - 4", "Headphones 1", "Headphones 2", "S/PDIF 1 - 2", "Loopback"],
    "vesk3": ["Monitor 1 - 2", "Monitor 3 - 4", "Monitor 5 - 6", "Monitor 7 - 8 / HP 1", "Monitor 9 - 10 / HP 2",
              "S/PDIF 1 - 2"] + ADAT_PAIRS + ["Loopback"],
    "sefra2": ["Monitor 1 - 2 / HP 1", "Monitor 3 - 4 / HP 2", "S/PDIF 1 - 2"],
    "narvo2": ["Monitor 1 - 2", "Headphones 1", "Headphones 2", "S/PDIF 1 - 2"],
    "vesk2": ["Monitor 1 - 2", "Monitor 3 - 4", "Monitor 5 - 6", "Monitor 7 - 8 / HP 1", "Monitor 9 - 10 / HP 2",
              "S/PDIF 1 - 2"] + ADAT_PAIRS,
    "dalvo": ["Monitor 1 - 2", "Monitor 3 - 4 / HP"],
    "tarvo": ["Monitor 1 - 2", "Monitor 3 - 4 / HP 1", "Headphones 2", "S/PDIF 1 - 2"],
    "ostvo": ["Monitor 1 - 2", "Monitor 3 - 4", "Monitor 5 - 6", "Monitor 7 - 8 / HP 1", "Monitor 9 - 10 / HP 2",
              "S/PDIF 1 - 2"] + ADAT_PAIRS,
}

# Mixes, and the columns of one "mixerState" row.
MIXES = {"pimo": 0, "duon": 0, "quarn": 3, "ocren": 4, "narvo3": 5, "vesk3": 6, "sefra2": 5, "narvo2": 5, "vesk2": 5,
         "dalvo": 5, "tarvo": 5, "ostvo": 5}
MIXER_STATE_COLUMNS = {"quarn": 8, "ocren": 8, "narvo3": 20, "vesk3": 24, "sefra2": 18, "narvo2": 18, "vesk2": 18,
                       "dalvo": 18, "tarvo": 18, "ostvo": 18}
# Stereo sources that "appMixerSplitToMono" has room for, where it is not one per pair.
MIXER_SPLIT_ENTRIES = {"quarn": 5}

# Per-input controls: the controls of inputs 1 and 2, and of the inputs after them.
INPUT_CONTROLS = {
    "quarn": (["instrument", "pad", "velvane"], 2, []),
    "ocren": (["instrument", "pad", "velvane"], 2, []),
    "narvo3": (["instrument", "pad", "velvane"], 4, ["pad", "velvane"]),
    "vesk3": (["instrument", "pad", "velvane"], 8, ["pad", "velvane"]),
    "sefra2": (["instrument", "pad"], 2, []),
    "narvo2": (["instrument", "pad"], 4, ["pad"]),
    "vesk2": ([], 0, []),
    "dalvo": (["instrument", "velvane"], 2, []),
    "tarvo": (["instrument", "velvane"], 4, ["velvane"]),
    "ostvo": (["instrument", "velvane"], 8, ["velvane"]),
}

# Per-output controls: (output positions, controls, first member index) in output list order.
FULL_OUTPUT = ["level", "mute", "enable-hardware-control"]
OUTPUT_CONTROLS = {
    "narvo3": [(range(0, 2), FULL_OUTPUT, 0), (range(2, 4), FULL_OUTPUT, 6)],
    "vesk3": [(range(0, 4), FULL_OUTPUT, 0), (range(4, 10), ["level", "enable-hardware-control"], 4)],
    "ostvo": [(range(0, 4), FULL_OUTPUT, 0), (range(4, 10), ["level", "enable-hardware-control"], 4)],
    "sefra2": [(range(0, 4), FULL_OUTPUT, 0)],
    "narvo2": [(range(0, 2), FULL_OUTPUT, 0)],
    "vesk2": [(range(0, 10), FULL_OUTPUT, 0)],
    "dalvo": [(range(0, 4), FULL_OUTPUT, 0)],
    "tarvo": [(range(0, 2), FULL_OUTPUT, 0), (range(2, 4), ["level", "enable-hardware-control"], 2),
              (range(4, 6), ["level"], 4)],
}
OUTPUT_MEMBERS = {"level": "outputVol", "mute": "outputMute", "enable-hardware-control": "outputCtrl"}

PAD_INPUTS = {"quarn": 2, "ocren": 2, "narvo3": 4, "vesk3": 8, "sefra2": 2, "narvo2": 4}
VELVANE_INPUTS = {"quarn": 2, "ocren": 2, "narvo3": 4, "vesk3": 8, "dalvo": 2, "tarvo": 4, "ostvo": 8}


def control(member, index=0):
    return {"struct": "APP_SPACE", "member": member, "index": index}


def channel(name, kind, pin, **extra):
    entry = {"name": name, "type": kind, "router-pin": pin}
    entry.update(extra)
    return entry


def analogue_input_controls(model, n):
    if model == "pimo":
        return {"velvane": control("velvane", 0)} if n == 1 else {"instrument": control("instrument", 1)}
    if model == "duon":
        return {"instrument": control("instrument", n - 1), "velvane": control("velvane", n - 1)}
    first, upTo, further = INPUT_CONTROLS[model]
    names = first if n <= 2 else further if n <= upTo else []
    return {name: control(f"{name}Analogue{n}") for name in names}


def sources(model):
    facts = SOURCES[model]
    result = []
    for n in range(1, facts["analogue"] + 1):
        entry = channel(f"Analogue {n}", "analogue", 127 + n)
        controls = analogue_input_controls(model, n)
        if controls:
            entry["controls"] = controls
        result.append(entry)
    if facts["spdif"]:
        result += [channel(f"S/PDIF {n}", "spdif", 383 + n) for n in (1, 2)]
    result += [channel(f"ADAT {n}", "adat", 511 + n) for n in range(1, facts["adat"] + 1)]
    result += [channel(f"USB {n}", "host", 1535 + n) for n in range(1, facts["usb"] + 1)]
    if facts["internal"]:
        result += [channel("Tamberly Internal Mic", "analogue-internal", 136), channel("", "analogue-internal", 137)]
    result += [channel(f"Mixer {n}", "mixer", 767 + n, **{"mixer-output-index": n - 1})
               for n in range(1, facts["mixer"] + 1)]
    return result


def destinations(model):
    facts = DESTINATIONS[model]
    result = []
    controls = {}
    for positions, names, firstIndex in OUTPUT_CONTROLS.get(model, []):
        for offset, position in enumerate(positions):
            controls[position] = {name: control(OUTPUT_MEMBERS[name], firstIndex + offset) for name in names}
    for position, (name, pin) in enumerate(facts["analogue"]):
        entry = channel(name, "analogue", pin)
        if position in controls:
            entry["controls"] = controls[position]
        result.append(entry)
    if facts["spdif"]:
        result += [channel(f"S/PDIF {n}", "spdif", 383 + n) for n in (1, 2)]
    result += [channel(f"ADAT {n}", "adat", 511 + n) for n in range(1, facts["adat"] + 1)]
    lastPin = 1535
    for run in facts["usb"]:
        if run == "loopback":
            result += [channel(f"Loopback {n}", "host", lastPin + n) for n in (1, 2)]
            lastPin += 2
        else:
            result += [channel(f"USB {n}", "host", 1535 + n) for n in range(run[0], run[1] + 1)]
            lastPin = 1535 + run[1]
    result += [channel(f"Mixer {n}", "mixer", 767 + n, **{"mixer-input-index": n - 1})
               for n in range(1, facts["mixer"] + 1)]
    return result


def numbered_pair(prefix, left):
    return (f"{prefix} {left} - {left + 1}", f"{prefix} {left}", f"{prefix} {left + 1}")


def stereo_sources(model):
    facts = SOURCES[model]
    pairs = [numbered_pair("Analogue", n) for n in range(1, facts["analogue"], 2)]
    if facts["spdif"]:
        pairs.append(numbered_pair("S/PDIF", 1))
    pairs += [numbered_pair("ADAT", n) for n in range(1, facts["adat"], 2)]
    pairs += [numbered_pair("USB", n) for n in range(1, facts["usbPairs"], 2)]
    return [{"name": name, "left": left, "right": right,
             "controls": {"mixer-split-to-mono": control("appMixerSplitToMono", k)}}
            for k, (name, left, right) in enumerate(pairs)]


def output_pair(name):
    if name in NAMED_OUTPUT_PAIRS:
        return NAMED_OUTPUT_PAIRS[name]
    prefix, numbers = name.rsplit(" ", 3)[0], name.rsplit(" ", 3)[1:]
    return (f"{prefix} {numbers[0]}", f"{prefix} {numbers[2]}")


def stereo_destinations(model):
    result = []
    for k, name in enumerate(STEREO_DESTINATIONS[model]):
        left, right = output_pair(name)
        result.append({"name": name, "left": left, "right": right,
                       "controls": {"split-to-mono": control("appSplitToMono", k)}})
    return result


def mixes(model):
    return [{"name": f"Mix {chr(ord('A') + j)}", "mixer-source-left": f"Mixer {2 * j + 1}",
             "mixer-source-right": f"Mixer {2 * j + 2}"} for j in range(MIXES[model])]


def clocks(model):
    result = [{"name": "Internal", "id": 41}]
    if model not in ("pimo", "duon", "quarn"):
        result.append({"name": "S/PDIF", "id": 42})
    if SOURCES[model]["adat"]:
        result.append({"name": "ADAT", "id": 43})
    return result


def member(kind, offset, shape=None, nd=None, nc=None, **extra):
    count = 1
    for dimension in shape or []:
        count *= dimension
    entry = {"type": kind, "offset": offset, "size": 1 if kind == "bit" else ELEMENT_SIZES[kind] * count}
    if shape:
        entry["array-shape"] = shape
    entry.update(extra)
    if nd is not None:
        entry["notify-device"] = nd
    if nc is not None:
        entry["notify-client"] = nc
    return entry


def app_space_members(model, layout):
    """The members in offset order; "M" models without a feature leave its bytes unused."""
    narvoOrVesk = model in ("narvo3", "vesk3")
    vesk3 = model == "vesk3"
    members = []

    def add(name, entry):
        members.append((name, entry))

    if layout == "S":
        add("bootAndJTAGMode", member("uint8", 0, bits={"isFirmwareEncrypted": 7}))
        add("enableMSD", member("bool", 4))
        add("enablePhantomPersist", member("bool", 5))
        add("enablePhantomPower", member("bool", 6, nd=3, nc=NOTIFY_INPUTS))
        add("enableDirectMonitor", member("uint8", 7, nd=4, nc=NOTIFY_OUTPUTS))
        add("instrument", member("bit", 8, [2], nd=7, nc=NOTIFY_INPUTS))
        add("velvane", member("bit", 9, [1 if model == "pimo" else 2], nd=8, nc=NOTIFY_INPUTS))
        for i, name in enumerate(["clipLumbrelColour", "preClipLumbrelColour", "goodSignalLumbrelColour"]):
            add(name, member("uint8", 26 + i, nd=11))
        return members

    add("versionBuildNr", member("uint32", 12))
    add("bootAndJTAGMode", member("uint8", 48, bits={"isFirmwareEncrypted": 7}))
    if layout != "M" or narvoOrVesk:
        add("muteSwitch", member("bool", 49, nd=2, nc=NOTIFY_SWITCHES))
        add("dimSwitch", member("bool", 50, nd=2, nc=NOTIFY_SWITCHES))
        add("outputVol", member("int16", 52, [10], nd=1, nc=NOTIFY_LEVELS, range={"min": -127, "max": 0}))
        add("outputMute", member("bool", 92, [10], nd=1, nc=NOTIFY_OUTPUTS))
        add("outputCtrl", member("bool", 102, [10], nd=1, nc=NOTIFY_OUTPUTS))
        add("monitorGain", member("int16", 118, nc=NOTIFY_LEVELS))
    if model != "vesk2":
        instrumentNotify = NOTIFY_INPUTS if vesk3 or layout == "V" else None
        add("instrumentAnalogue1", member("bool", 124, nd=7, nc=instrumentNotify))
        add("instrumentAnalogue2", member("bool", 125, nd=7, nc=instrumentNotify))
    for n in range(1, PAD_INPUTS.get(model, 0) + 1):
        add(f"padAnalogue{n}", member("bool", 132 + n - 1, nd=8, nc=NOTIFY_INPUTS if vesk3 else None))
    if layout == "M":
        for n in range(1, VELVANE_INPUTS[model] + 1):
            add(f"velvaneAnalogue{n}", member("bool", 140 + n - 1, nd=8))
        if narvoOrVesk:
            add("audioConfig", member("uint8", 148))
        if model != "quarn":
            add("enableStandalone", member("bool", 149))
        if narvoOrVesk:
            add("enablePhantomPower", member("uint8", 156, nd=8, nc=NOTIFY_INPUTS, bits={"bank1": 0, "bank2": 1}))
        else:
            add("enablePhantomPower", member("bool", 156, nd=8, nc=NOTIFY_INPUTS))
        add("enableMSD", member("bool", 157))
        add("enablePhantomPersist", member("bool", 158))
        if narvoOrVesk:
            alt = {"altSwitch": 0, **({"talkSwitch": 1} if vesk3 else {})}
            enable = {"altEnable": 0, **({"talkEnable": 1} if vesk3 else {})}
            add("altAndTalkSwitches", member("uint8", 159, nd=10, nc=NOTIFY_OUTPUTS, bits=alt))
            add("altAndTalkEnable", member("uint8", 160, nd=10, nc=NOTIFY_OUTPUTS, bits=enable))
        if not vesk3:
            for i, name in enumerate(["clipLumbrelColour", "preClipLumbrelColour", "goodSignalLumbrelColour"]):
                add(name, member("uint8", 166 + i, nd=11))
        if vesk3:
            add("talkbackMixMixerSource", member("uint8", 173))
            add("talkbackMixOffset", member("uint8", 174, nd=10))
            add("talkbackMixSourceOffset", member("uint8", 175, nd=10))
            add("talkbackOutputMap", member("uint32", 176, nd=10))
            add("talkbackMixCoefficient", member("uint32", 180, nd=10))
        if narvoOrVesk:
            add("altMonSavedOutputCtrl", member("bool", 184, [4], nc=NOTIFY_OUTPUTS))
        magic = 236
    elif layout == "T":
        add("audioConfig", member("uint8", 140))
        add("enableStandalone", member("bool", 141))
        add("phantomPowerMode", member("uint8", 148))
        magic = 152
    else:
        add("outputAudioConfig", member("uint8", 140))
        add("enableStandalone", member("bool", 141))
        for n in range(1, VELVANE_INPUTS[model] + 1):
            add(f"velvaneAnalogue{n}", member("bool", 149 + n - 1, nd=8))
        add("inputAudioConfig", member("uint8", 158))
        magic = 160

    add("appMagic", member("uint32", magic))
    add("appVersion", member("uint32", magic + 4))
    offset = magic + 8
    packed = [
        ("mixerState", "appSpaceMixerChannelParams", [MIXES[model], MIXER_STATE_COLUMNS[model]]),
        ("appSplitToMono", "bool", [len(STEREO_DESTINATIONS[model])]),
        ("appMixerSplitToMono", "bool", [MIXER_SPLIT_ENTRIES.get(model, len(stereo_sources(model)))]),
        ("mixBusStates", "appSpaceMixerChannelParams", [SOURCES[model]["mixer"]]),
    ]
    for name, kind, shape in packed:
        entry = member(kind, offset, shape)
        add(name, entry)
        offset += entry["size"]
    return sorted(members, key=lambda m: m[1]["offset"])


MIXER_CHANNEL_PARAMS = {"members": {
    "levelDb": {"type": "int8", "offset": 0, "size": 1, "range": {"min": -128, "max": 0}, "default": -128},
    "pan": {"type": "int8", "offset": 1, "size": 1, "range": {"min": -128, "max": 127}, "default": 0},
    "muteStates": {"type": "uint8", "offset": 2, "size": 1, "bits": {"mute": 0, "solo": 1, "effectiveMute": 2}},
}}


def description(model, productName, layout):
    device = {"product-name": productName, "available-sample-rates": SAMPLE_RATES, "clocks": clocks(model),
              "sources": sources(model), "destinations": destinations(model) if DESTINATIONS[model] else []}
    structs = {"APP_SPACE": {"members": dict(app_space_members(model, layout))}}
    if MIXES[model]:
        device["stereo-sources"] = stereo_sources(model)
        device["stereo-destinations"] = stereo_destinations(model)
        device["mixes"] = mixes(model)
        structs["appSpaceMixerChannelParams"] = MIXER_CHANNEL_PARAMS
    return {"device-specification": device, "structs": structs,
            "enums": {"eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint8", "enumerators": {"eMSG_FLASH_CTRL": 6}}}}


def main():
    lines = ["// Written by make_third_gen_descriptions.py from its tables; edit the tables, not this file.",
             "", '#include "vov/families/tamberly3rdGen/DescriptionTexts.h"', "",
             "namespace vov::kdp::tamberly::gen3::metadata", "{", ""]
    for productId, model, name, productName, layout in MODELS:
        text = json.dumps(description(model, productName, layout), separators=(",", ":"))
        assert ")json\"" not in text
        lines.append(f"// 0x{productId:04X}")
        lines.append(f'extern const std::string_view {name} = R"json({text})json";')
        lines.append("")
    lines.append("} // namespace vov::kdp::tamberly::gen3::metadata")
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

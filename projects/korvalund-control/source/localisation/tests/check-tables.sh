#!/bin/sh
# Checks the message tables in the folder given: there is one per language; every file parses; every entry holds a
# "description" and a "message"; English holds 384 keys and each other table the same 335, which
# are English's less the English-only ones; a message keeps English's placeholders and bold marks
# in every language; most messages are translated; no table has the key that has no message.
set -eu
folder=$1
english=$folder/en-GB.json
englishOnly='["copyrightNotice", "intellectualPropertyNotice", "seconds", "durationInSeconds", "lineBoost", "autoGainCountIn", "autoGainTargetLevelTitle", "autoGainTargetLevelDescription", "autoGainCountInTitle", "autoGainCountInSummary", "mixColour", "colourOrange", "colourTeal", "colourDeepBlue", "colourPurple", "colourMagenta", "colourNeutral", "copyMix", "pasteMix", "loopbackModesTitle", "loopbackModesDescription", "audioCaptureModeTitle", "audioCaptureModeDescription", "videoCallModeTitle", "videoCallModeDescription", "streamModeTitle", "streamModeDescription", "externalClockFollowTitle", "midiControlTitle", "midiControlDescription", "midiControlNoDevice", "midiControlChannelTitle", "midiControlAllChannels", "midiControlSpecificChannel", "midiActivity", "enablePickup", "pickupDescription", "legacyDeviceOnboardingTitle", "legacyDeviceOnboardingContinueButton", "weNeedToUninstallKd1", "kd1UninstallDescription", "uninstallKd1", "factoryResetRequired", "importWriteFailureDescription", "importFailuresNotShown", "presetWriteFailureTitle", "presetWriteFailuresNotShown", "settingsNotSavedTitle", "settingsNotSavedDescription"]'

fail()
{
    echo "$*" >&2
    exit 1
}

tables=$(cd "$folder" && echo *.json)
[ "$tables" = "de-DE.json en-GB.json es-ES.json fr-FR.json it-IT.json ja-JP.json ko-KR.json nl-NL.json pl-PL.json pt-BR.json sv-SE.json zh-CN.json" ] \
    || fail "the tables are $tables, not the twelve languages"

for table in "$folder"/*.json; do
    jq empty "$table" || fail "$table is not valid JSON"
    jq -e 'type == "object" and all(.[]; type == "object" and (.description | type) == "string"
        and (.message | type) == "string")' "$table" >/dev/null \
        || fail "$table: an entry lacks a description or message text"
    jq -e 'has("legacyDeviceOnboardingStep2") | not' "$table" >/dev/null \
        || fail "$table holds legacyDeviceOnboardingStep2"
done

jq -e 'length == 384' "$english" >/dev/null || fail "$english holds $(jq length "$english") keys, not 384"

for table in "$folder"/*.json; do
    [ "$table" = "$english" ] && continue
    jq -n -r --slurpfile en "$english" --slurpfile tr "$table" --argjson englishOnly "$englishOnly" '
        def marks: [scan("\\{[A-Za-z]+\\}|\\*\\*")] | sort;
        $en[0] as $en | $tr[0] as $tr
        | if ($tr | length) != 335 then "holds \($tr | length) keys, not 335"
          elif (([$en | keys[]] - [$tr | keys[]]) | sort) != ($englishOnly | sort)
            then "lacks other keys than the English-only ones: \(([$en | keys[]] - [$tr | keys[]]) - $englishOnly)"
          elif ([$tr | keys[]] - [$en | keys[]]) != [] then "holds keys English lacks: \([$tr | keys[]] - [$en | keys[]])"
          else
            ([$tr | to_entries[] | select((.value.message | marks) != ($en[.key].message | marks)) | .key]) as $changed
            | ([$tr | to_entries[] | select(.value.message == $en[.key].message)] | length) as $same
            | if $changed != [] then "changes the placeholders of \($changed)"
              elif $same * 100 > ($tr | length) * 15 then "leaves \($same) of \($tr | length) messages in English"
              else empty end
          end' | while read -r problem; do fail "$table $problem"; done
done

#include "LinuxUpdateScript.h"

namespace Vezi {

namespace {

// Nothing of the user's is deleted but the old program itself: an item of the
// program folder that the new version replaces stays beside it under its name
// with the time stamp, whoever put it there.
//
// The program folder must hold a program that starts at every moment, also
// when the script is killed between two commands: the old executable stays
// in place (its copy under the renamed name is what a failure restores) until
// the new one replaces it with a single rename inside the folder. The new
// executable is first moved beside it under a staging name, because a move
// from another file system is a copy that can be cut short.
const char kTemplate[] = R"SCRIPT(#!/bin/bash
# Installs a new version of a program once the program has quit: started
# detached by the program at quit, it reports only to the system log.
set -u
exec </dev/null >/dev/null 2>&1

log_cmd() {
    /usr/bin/logger -t "Vezi Update Script" -- "$*"
}

APP_NAME=@@APP_NAME@@
APP_PARENT=@@APP_PARENT@@
APP_VERSION=@@APP_VERSION@@
NEW_APP_NAME=@@NEW_APP_NAME@@
NEW_APP_PARENT=@@NEW_APP_PARENT@@
TEMP_FOLDER_PATH=@@TEMP_FOLDER@@
PID_FILE=@@PID_FILE_PATH@@
NEW_APP_OTHER_UB=@@NEW_APP_OTHER_UB@@
NEW_APP_OTHER_NAME=()
@@NEW_APP_OTHER_ARRAY@@
readonly true=1
readonly false=0

STAMP=$(date +%Y%m%d%H%M%S)
APP_PATH="$APP_PARENT/$APP_NAME"
NEW_APP_PATH="$NEW_APP_PARENT/$NEW_APP_NAME"
INSTALLED_APP_PATH="$APP_PARENT/$NEW_APP_NAME"
RENAMED_APP_NAME="$APP_NAME-$STAMP"
RENAMED_APP_PATH="$APP_PARENT/$RENAMED_APP_NAME"
STAGED_APP_PATH="$APP_PARENT/$NEW_APP_NAME-$STAMP-new"

OLD_APP_KEPT=$false
NEW_APP_STAGED=$false
NEW_APP_IN=$false
MOVED_ASIDE=()
MOVED_IN=()

# Also a dangling link counts as being there.
exists() {
    [ -e "$1" ] || [ -L "$1" ]
}

# A second name for a file: a hard link, or a copy where links are not possible.
keep_copy() {
    ln -- "$1" "$2" || cp -p -- "$1" "$2"
}

launch() {
    "$@" </dev/null >/dev/null 2>&1 &
}

fail() {
    log_cmd "$1"
    PROCEED=$false
}

restore() {
    local i name
    log_cmd "Attempting to restore old application and launch it"
    for ((i = ${#MOVED_IN[@]} - 1; i >= 0; i--)); do
        name=${MOVED_IN[i]}
        mv -T -- "$APP_PARENT/$name" "$NEW_APP_PARENT/$name" || log_cmd "Could not move back $name"
    done
    if [ "$NEW_APP_IN" -eq "$true" ]; then
        if [ "$NEW_APP_NAME" = "$APP_NAME" ]; then
            keep_copy "$INSTALLED_APP_PATH" "$NEW_APP_PATH" || log_cmd "Could not move back $NEW_APP_NAME"
            mv -T -- "$RENAMED_APP_PATH" "$APP_PATH" && OLD_APP_KEPT=$false
        else
            mv -T -- "$INSTALLED_APP_PATH" "$NEW_APP_PATH" || log_cmd "Could not move back $NEW_APP_NAME"
        fi
    elif [ "$NEW_APP_STAGED" -eq "$true" ]; then
        mv -T -- "$STAGED_APP_PATH" "$NEW_APP_PATH" || log_cmd "Could not move back $NEW_APP_NAME"
    fi
    for ((i = ${#MOVED_ASIDE[@]} - 1; i >= 0; i--)); do
        name=${MOVED_ASIDE[i]}
        mv -T -- "$APP_PARENT/$name-$STAMP" "$APP_PARENT/$name" || log_cmd "Could not restore $name"
    done
    if [ "$OLD_APP_KEPT" -eq "$true" ]; then
        rm -f -- "$RENAMED_APP_PATH"
    fi
    log_cmd "Starting old application at $APP_PATH"
    launch "$APP_PATH" --vezi-fail
}

log_cmd "STARTING UPDATE OF $APP_NAME"

counter=@@PID_CHECKS@@
while [ -f "$PID_FILE" ]; do
    log_cmd "Checking to see if $PID_FILE exists, $counter"
    sleep @@PID_CHECK_SECONDS@@
    counter=$((counter - 1))
    if [ "$counter" -eq 0 ]; then
        log_cmd "ERROR: Could not update app, it never quit"
        log_cmd "Starting old application at $APP_PATH"
        launch "$APP_PATH" --vezi-fail
        exit 1
    fi
done

PROCEED=$true

log_cmd "Renaming old application $APP_NAME to $RENAMED_APP_NAME"
if keep_copy "$APP_PATH" "$RENAMED_APP_PATH"; then
    OLD_APP_KEPT=$true
    log_cmd "...confirmed"
else
    fail "Could not rename old application to $RENAMED_APP_PATH"
fi

if [ "$PROCEED" -eq "$true" ]; then
    ASIDE_NAMES=("${NEW_APP_OTHER_NAME[@]}")
    if [ "$NEW_APP_NAME" != "$APP_NAME" ]; then
        ASIDE_NAMES=("$NEW_APP_NAME" "${ASIDE_NAMES[@]}")
    fi
    for name in "${ASIDE_NAMES[@]}"; do
        exists "$APP_PARENT/$name" || continue
        log_cmd "Renaming $name to $name-$STAMP"
        if mv -T -- "$APP_PARENT/$name" "$APP_PARENT/$name-$STAMP"; then
            MOVED_ASIDE+=("$name")
        else
            fail "Could not rename $name to $name-$STAMP"
            break
        fi
    done
fi

if [ "$PROCEED" -eq "$true" ]; then
    log_cmd "Moving new application $NEW_APP_PATH to folder $APP_PARENT"
    if mv -T -- "$NEW_APP_PATH" "$STAGED_APP_PATH"; then
        NEW_APP_STAGED=$true
        if mv -T -- "$STAGED_APP_PATH" "$INSTALLED_APP_PATH"; then
            NEW_APP_STAGED=$false
            NEW_APP_IN=$true
            log_cmd "...confirmed"
        else
            fail "Could not move in new application"
        fi
    else
        fail "Could not move in new application"
    fi
fi

if [ "$PROCEED" -eq "$true" ]; then
    for ((i = 0; i <= NEW_APP_OTHER_UB; i++)); do
        name=${NEW_APP_OTHER_NAME[i]}
        log_cmd "Moving $name to folder $APP_PARENT"
        if mv -T -- "$NEW_APP_PARENT/$name" "$APP_PARENT/$name"; then
            MOVED_IN+=("$name")
        else
            fail "Could not move in new application: $name"
            break
        fi
    done
fi

if [ "$PROCEED" -eq "$true" ]; then
    if [ "$NEW_APP_NAME" != "$APP_NAME" ]; then
        rm -f -- "$APP_PATH"
    fi
    APP_PATH=$INSTALLED_APP_PATH
    log_cmd "Starting new application at $APP_PATH"
    launch "$APP_PATH" --vezi-success "$APP_VERSION"
    log_cmd "Removing old application $RENAMED_APP_NAME"
    rm -fr -- "$RENAMED_APP_PATH"
    for name in "${MOVED_ASIDE[@]}"; do
        log_cmd "Keeping the replaced $name as $name-$STAMP"
    done
    log_cmd "Removing temp folder"
    rm -fr -- "$TEMP_FOLDER_PATH"
else
    restore
fi
)SCRIPT";

}  // namespace

QString LinuxUpdateScriptTemplate()
{
    return QString::fromUtf8(kTemplate);
}

}  // namespace Vezi

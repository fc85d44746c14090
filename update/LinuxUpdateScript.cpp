#include "LinuxUpdateScript.h"

namespace Vezi {

namespace {

// Nothing of the user's is deleted but the old program itself: an item of the
// program folder that the new version replaces stays beside it under its name
// with the time stamp, whoever put it there. A kept item always gets a name
// that nothing in the folder has (and that the new version does not bring):
// NAME-STAMP, else NAME-STAMP-2 and so on.
//
// One replacement of a program folder at a time: a script takes a lock on the
// folder itself (flock) once its program has quit, and a second one waits for
// it there. The program records which file it runs (APP_ID, device and inode);
// when the file at its place is another one by the time the lock is taken
// (another update, or the user, replaced it), the script installs nothing and
// starts nothing.
//
// The program folder must hold a program that starts at every moment, also
// when the script is killed between two commands: the old executable stays
// in place (its copy under the renamed name is what a failure restores) until
// the new one replaces it with a single rename inside the folder. The new
// executable is first moved beside it under a staging name, because a move
// from another file system is a copy that can be cut short.
//
// The script owns its own folder and the download folder for as long as it
// runs: it is started with locks on their markers as descriptors 8 and 9 (see
// HandOverTemporaryFolder), which it keeps, and which no program it starts
// gets. After a successful replacement it removes both folders; after a
// failure it leaves them (and the next start of the program removes them).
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
APP_ID=@@APP_ID@@
NEW_APP_NAME=@@NEW_APP_NAME@@
NEW_APP_PARENT=@@NEW_APP_PARENT@@
DOWNLOAD_FOLDER=@@DOWNLOAD_FOLDER@@
TEMP_FOLDER_PATH=@@TEMP_FOLDER@@
PID_FILE=@@PID_FILE_PATH@@
NEW_APP_OTHER_UB=@@NEW_APP_OTHER_UB@@
NEW_APP_OTHER_NAME=()
@@NEW_APP_OTHER_ARRAY@@
readonly true=1
readonly false=0

APP_PATH="$APP_PARENT/$APP_NAME"
NEW_APP_PATH="$NEW_APP_PARENT/$NEW_APP_NAME"
INSTALLED_APP_PATH="$APP_PARENT/$NEW_APP_NAME"

OLD_APP_KEPT=$false
NEW_APP_STAGED=$false
NEW_APP_IN=$false
MOVED_ASIDE=()
KEPT_AS=()
MOVED_IN=()
# The names the new version brings and those chosen for kept items: no kept
# item may take one of them.
declare -A RESERVED=()

# Also a dangling link counts as being there.
exists() {
    [ -e "$1" ] || [ -L "$1" ]
}

# FREE_NAME becomes a name of the program folder that nothing has or is to
# have: $1-STAMP$2, else $1-STAMP-2$2, $1-STAMP-3$2 and so on.
free_name() {
    local candidate="$1-$STAMP$2" n=2
    while exists "$APP_PARENT/$candidate" || [ -n "${RESERVED[$candidate]+taken}" ]; do
        candidate="$1-$STAMP-$n$2"
        n=$((n + 1))
    done
    RESERVED[$candidate]=1
    FREE_NAME=$candidate
}

# A second name for a file: a hard link, or a copy where links are not
# possible; neither replaces anything.
keep_copy() {
    ln -- "$1" "$2" || cp -p -n -- "$1" "$2"
}

# Moves $1 to the free name $2; fails rather than replace anything.
move_aside() {
    mv -n -T -- "$1" "$2" && ! exists "$1"
}

launch() {
    "$@" 7<&- 8<&- 9<&- </dev/null >/dev/null 2>&1 &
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
        mv -T -- "$APP_PARENT/${KEPT_AS[i]}" "$APP_PARENT/$name" || log_cmd "Could not restore $name"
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

# One replacement of the program folder at a time.
exec 7<"$APP_PARENT"
/usr/bin/flock -E 75 -w @@LOCK_WAIT_SECONDS@@ 7
case $? in
0) ;;
75)
    log_cmd "ERROR: Another update of $APP_PARENT did not end; this one installs nothing"
    exit 1
    ;;
*) log_cmd "Could not lock $APP_PARENT; going on without" ;;
esac

if [ -n "$APP_ID" ] && [ "$(stat -c '%d:%i:%s:%Y' -- "$APP_PATH" 2>/dev/null)" != "$APP_ID" ]; then
    log_cmd "$APP_PATH is no longer the program this update was to replace (another update came first); nothing is installed"
    rm -fr -- "$TEMP_FOLDER_PATH" ${DOWNLOAD_FOLDER:+"$DOWNLOAD_FOLDER"}
    exit 0
fi

PROCEED=$true
STAMP=$(date +%Y%m%d%H%M%S)
RESERVED[$NEW_APP_NAME]=1
for name in "${NEW_APP_OTHER_NAME[@]}"; do
    RESERVED[$name]=1
done
free_name "$APP_NAME" ""
RENAMED_APP_NAME=$FREE_NAME
RENAMED_APP_PATH="$APP_PARENT/$RENAMED_APP_NAME"
free_name "$NEW_APP_NAME" "-new"
STAGED_APP_PATH="$APP_PARENT/$FREE_NAME"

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
        free_name "$name" ""
        log_cmd "Renaming $name to $FREE_NAME"
        if move_aside "$APP_PARENT/$name" "$APP_PARENT/$FREE_NAME"; then
            MOVED_ASIDE+=("$name")
            KEPT_AS+=("$FREE_NAME")
        else
            fail "Could not rename $name to $FREE_NAME"
            break
        fi
    done
fi

if [ "$PROCEED" -eq "$true" ]; then
    log_cmd "Moving new application $NEW_APP_PATH to folder $APP_PARENT"
    if move_aside "$NEW_APP_PATH" "$STAGED_APP_PATH"; then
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
    for ((i = 0; i < ${#MOVED_ASIDE[@]}; i++)); do
        log_cmd "Keeping the replaced ${MOVED_ASIDE[i]} as ${KEPT_AS[i]}"
    done
    if [ -n "$DOWNLOAD_FOLDER" ]; then
        log_cmd "Removing download folder"
        rm -fr -- "$DOWNLOAD_FOLDER"
    fi
    log_cmd "Removing temp folder"
    rm -fr -- "$TEMP_FOLDER_PATH"
else
    restore
fi
)SCRIPT";

}  // namespace

// The text still holds its @@ marks, and each must be replaced before bash runs it. A value stands
// bare after its equals sign, so an unquoted space would end it early. NEW_APP_OTHER_UB is the
// highest index of NEW_APP_OTHER_NAME, not the count, because the loop includes it: two files need
// 1, none needs -1. A larger number reads an unset element, which under set -u ends the script
// without reaching restore. The array mark has a line of its own after the empty array, so what
// replaces it must be bash statements that fill that array.
QString LinuxUpdateScriptTemplate()
{
    // The literal opens directly with "#!", and a line break before it would keep the system from
    // seeing the bash line. When editing the script, keep the order in restore: files moved in go
    // back first, which frees their names for those moved aside. The wait sleeps ten times for one
    // second and then exits with status 1, before anything in the program folder has been touched,
    // so that path needs no restore.
    return QString::fromUtf8(kTemplate);
}

}  // namespace Vezi

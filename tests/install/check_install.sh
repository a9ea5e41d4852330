#!/usr/bin/env bash
# The installed program as the desktop sees it: the metadata files pass their validators, the
# MIME package gives *.std to our type, and an install into a temporary DESTDIR holds exactly the
# expected files.
#   check_install.sh SOURCE_DIR BUILD_DIR APP_ID
set -euo pipefail
src=$1
build=$2
id=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

desktop-file-validate "$src/resources/desktop/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$src/resources/desktop/$id.metainfo.xml" || fail "appstreamcli validate"

# The MIME package beside the shared database: our glob must outweigh the other type's.
mkdir -p "$work/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$work/mime/packages/"
cp "$src/resources/desktop/$id.mime.xml" "$work/mime/packages/$id.xml"
XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>"$work/mime.log" || fail "update-mime-database: $(cat "$work/mime.log")"
[[ ! -s "$work/mime.log" ]] || fail "update-mime-database complained: $(cat "$work/mime.log")"
glob=$(grep ':\*\.std$' "$work/mime/globs2" | sort -t: -k1,1nr | head -n1)
[[ "$glob" == 80:application/x-dungeon-siege-3-string-table:\*.std ]] || fail "strongest *.std glob is '$glob'"
grep -qx 'application/x-dungeon-siege-3-string-table:application-x-dungeon-siege-3-string-table' \
  "$work/mime/icons" || fail "the type's own icon name is missing"

# Install and compare the file list.
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/root" && find . -type f -o -type l | sed 's|^\./|/|' | sort) >"$work/installed"
cat >"$work/expected" <<LIST
/usr/bin/quorvel
/usr/bin/quorvel-cli
/usr/share/applications/$id.desktop
/usr/share/bash-completion/completions/quorvel-cli
/usr/share/doc/quorvel/copyright
/usr/share/icons/hicolor/scalable/apps/$id.svg
/usr/share/icons/hicolor/scalable/mimetypes/application-x-dungeon-siege-3-string-table.svg
/usr/share/man/man1/quorvel-cli.1.gz
/usr/share/man/man1/quorvel.1.gz
/usr/share/metainfo/$id.metainfo.xml
/usr/share/mime/packages/$id.xml
/usr/share/quorvel/translations/quorvel_cs.qm
LIST
sort -o "$work/expected" "$work/expected"
diff -u "$work/expected" "$work/installed" || fail "installed files differ from the expected list"

root=$work/root/usr
for page in quorvel quorvel-cli; do
  zcat "$root/share/man/man1/$page.1.gz" >"$work/$page.1"
  grep -q '^\.TH' "$work/$page.1" || fail "$page.1 is not a manual page"
  grep -qF '\-\-version' "$work/$page.1" || fail "$page.1 lacks the options"
done
grep -q '^Exec=quorvel %f$' "$root/share/applications/$id.desktop" || fail "Exec line"
grep -q "<id>$id</id>" "$root/share/metainfo/$id.metainfo.xml" || fail "metainfo id"
xmllint --noout "$root/share/icons/hicolor/scalable/apps/$id.svg" || fail "the icon is not well-formed"

# The completion offers the commands, then options and files of the chosen command.
complete_words() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    _quorvel_cli quorvel-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  ' complete "$root/share/bash-completion/completions/quorvel-cli" "$@"
}
mkdir -p "$work/files/sub"
touch "$work/files/a.std" "$work/files/b.xml" "$work/files/c.txt"
[[ "$(complete_words quorvel-cli batch-)" == $'batch-export\nbatch-import' ]] || fail "completion of commands"
[[ "$(complete_words quorvel-cli export --a)" == "--all" ]] || fail "completion of options"
cd "$work/files"
[[ "$(complete_words quorvel-cli info '' | sort)" == $'a.std\nsub' ]] || fail "completion of a table"
[[ "$(complete_words quorvel-cli import a.std '' | sort)" == $'b.xml\nsub' ]] || fail "completion of XML files"

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install checks passed"

# Fetching Debian source packages, checked: sourced by scripts/web-deps and scripts/desktop-deps. Nothing of
# theirs enters the repository: the sources are fetched with apt under a private configuration (the machine's
# own apt sources stay untouched) and every file is checked against the SHA-256 sums of the archive's signed
# Sources index before it is unpacked.
#
# debian_source_init DIR SUITE...   a private apt in DIR/apt that knows the Sources indexes of SUITEs
# debian_source_get PKG VERSION UPSTREAM DIR
#                                   PKG=VERSION (or the newest revision of UPSTREAM) unpacked into DIR/tree
# Callers set `set -euo pipefail` and NAME (the prefix of every message).

debian_source_init() {
  local dir=$1
  shift
  ds_apt_dir=$dir/apt
  mkdir -p "$ds_apt_dir/lists/partial" "$ds_apt_dir/cache/archives/partial" "$ds_apt_dir/parts"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  [ -r "$keyring" ] || { echo "$NAME: $keyring missing (package debian-archive-keyring)" >&2; exit 1; }
  : >"$ds_apt_dir/sources.list.new"
  local suite
  for suite in "$@"; do
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite main" >>"$ds_apt_dir/sources.list.new"
  done
  # A list that changed makes the indexes stale.
  if ! cmp -s "$ds_apt_dir/sources.list.new" "$ds_apt_dir/sources.list"; then
    mv "$ds_apt_dir/sources.list.new" "$ds_apt_dir/sources.list"
    rm -f "$ds_apt_dir/.updated"
  else
    rm -f "$ds_apt_dir/sources.list.new"
  fi
  ds_apt_opts=(
    -o "Dir::Etc::SourceList=$ds_apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$ds_apt_dir/parts"
    -o "Dir::State::Lists=$ds_apt_dir/lists"
    -o "Dir::Cache=$ds_apt_dir/cache"
    -o "APT::Sandbox::User=$(id -un)"
    -o "Debug::NoLocking=1"
  )
}

# apt verifies the Release files against the archive keyring; the Sources indexes against them.
ds_update() {
  if [ ! -f "$ds_apt_dir/.updated" ] || [ -n "$(find "$ds_apt_dir/.updated" -mmin +1440)" ]; then
    echo "$NAME: fetching Debian's source indexes"
    apt-get "${ds_apt_opts[@]}" -qq update
    touch "$ds_apt_dir/.updated"
  fi
}

# VERSION of PKG when the index has it, else the newest revision of the same upstream version.
ds_pick_version() {
  local pkg=$1 want=$2 upstream=$3 known
  known=$(apt-cache "${ds_apt_opts[@]}" showsrc "$pkg" 2>/dev/null | awk -v p="$pkg" '
    /^Package: / { cur = $2 }
    /^Version: / && cur == p { print $2 }')
  if grep -qxF "$want" <<<"$known"; then
    echo "$want"
  else
    grep -E "^(1:)?${upstream//./\\.}[+.-]" <<<"$known" | sort -V | tail -1
  fi
}

# Prints "sha256 size name" for each file of PKG=VERSION, from the signed Sources index.
ds_index_sums() {
  local pkg=$1 ver=$2
  apt-cache "${ds_apt_opts[@]}" showsrc "$pkg" 2>/dev/null | awk -v p="$pkg" -v v="$ver" '
    /^Package: / { cur = $2 }
    /^Version: / { curv = $2 }
    /^Checksums-Sha256:/ { insum = (cur == p && curv == v); next }
    /^[^ ]/ { insum = 0 }
    insum && NF == 3 { print $1, $2, $3 }' | sort -u
}

debian_source_get() {
  local pkg=$1 want=$2 upstream=$3 dir=$4
  ds_update
  local ver
  ver=$(ds_pick_version "$pkg" "$want" "$upstream")
  [ -n "$ver" ] || { echo "$NAME: no $pkg $upstream in Debian's source indexes" >&2; exit 1; }
  echo "$NAME: $pkg $ver"
  mkdir -p "$dir"
  local sums
  sums=$(ds_index_sums "$pkg" "$ver")
  [ -n "$sums" ] || { echo "$NAME: no checksums for $pkg $ver in the index" >&2; exit 1; }
  # apt-get source fails as a whole when one file is missing from the pool (recastnavigation's .dsc);
  # what it did fetch is checked below all the same.
  (cd "$dir" && apt-get "${ds_apt_opts[@]}" -qq source --download-only "$pkg=$ver" >/dev/null 2>&1) || true
  local missing_dsc=0 sum name
  while read -r sum _ name; do
    if [ ! -f "$dir/$name" ]; then
      if [[ $name == *.dsc ]]; then
        missing_dsc=1
        continue
      fi
      echo "$NAME: $pkg $ver: $name could not be downloaded" >&2
      exit 1
    fi
    echo "$sum  $dir/$name" | sha256sum --quiet -c - ||
      { echo "$NAME: $pkg $ver: $name does not match the signed index" >&2; exit 1; }
  done <<<"$sums"
  rm -rf "$dir/tree"
  if [ "$missing_dsc" -eq 0 ]; then
    local dsc
    dsc=$(awk '$3 ~ /\.dsc$/ { print $3 }' <<<"$sums")
    dpkg-source --no-check -x "$dir/$dsc" "$dir/tree" >/dev/null
  else
    # No .dsc: unpack the checked tarballs and apply the package's patch series as dpkg-source would.
    local orig deb
    orig=$(awk '$3 ~ /\.orig\.tar\./ { print $3 }' <<<"$sums")
    deb=$(awk '$3 ~ /\.debian\.tar\./ { print $3 }' <<<"$sums")
    mkdir -p "$dir/tree"
    tar -xf "$dir/$orig" -C "$dir/tree" --strip-components=1
    tar -xf "$dir/$deb" -C "$dir/tree"
    if [ -f "$dir/tree/debian/patches/series" ]; then
      local patch
      while read -r patch _; do
        [ -z "$patch" ] || [[ $patch == \#* ]] && continue
        patch -d "$dir/tree" -p1 -s -N <"$dir/tree/debian/patches/$patch"
      done <"$dir/tree/debian/patches/series"
    fi
  fi
  echo "$pkg $ver" >"$dir/version"
  ds_version=$ver
}

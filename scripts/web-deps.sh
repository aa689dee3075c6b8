#!/usr/bin/env bash
# Builds the C libraries the browser build links against (SDL2, SDL2_ttf with HarfBuzz and FreeType,
# SDL2_image, SDL2_mixer, SQLite, utf8proc, and libpng/zlib for the colour emoji font's bitmaps) from
# Debian's own source packages with Emscripten, into a cache outside the repository:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/quorvel-web/<key>/{include,lib}
# <key> hashes the source versions, the compiler and this recipe (flags, file lists), so a run with
# nothing changed only checks and a changed flag builds afresh. The prefix is the last line of stdout.
#   --probe  also builds tools/web's probe and bare programs and runs the probe in headless chromium
#   --jobs N parallel compiles (default: all cores)
set -euo pipefail
{ # read whole before it runs: an edit or checkout during a build cannot derail it
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

probe=0
jobs="$(nproc)"
while [ $# -gt 0 ]; do
  case "$1" in
    --probe) probe=1 ;;
    --jobs) jobs="$2"; shift ;;
    --jobs=*) jobs="${1#*=}" ;;
    *) echo "usage: $0 [--probe] [--jobs N]" >&2; exit 2 ;;
  esac
  shift
done

log() { echo "web-deps: $*" >&2; }
die() { log "$*"; exit 1; }

# --- Packages ---------------------------------------------------------------------------------
# Debian's emcc runs clang, wasm-ld and llvm-ar from /usr/bin, which only the unversioned clang, lld
# and llvm packages provide. tcl and a host compiler make SQLite's amalgamation; dpkg-dev unpacks
# the source packages.
packages=(emscripten clang lld llvm dpkg-dev build-essential ninja-build tcl xz-utils ca-certificates)
[ "$probe" = 1 ] && packages+=(chromium librsvg2-bin fonts-noto-color-emoji)
[ "$probe" = 1 ] && ! command -v npm >/dev/null 2>&1 && packages+=(nodejs npm)
bash "$here/scripts/apt-install.sh" "${packages[@]}"

# Debian's emcc finds its node modules only through NODE_PATH when the machine's node is another one.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

root="${XDG_CACHE_HOME:-$HOME/.cache}/quorvel-web"
mkdir -p "$root"

# --- Private apt state: deb-src copies of the machine's Debian sources --------------------------
# Only this folder is written; the machine's apt configuration and lists stay as they are.
apt_dir="$root/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts" "$apt_dir/cache/archives/partial"
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$codename" ] || die "no VERSION_CODENAME in /etc/os-release"

# One-line sources: keep the distribution's own suites (codename, codename-updates, -security).
make_list() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v c="$codename" '
      /^[ \t]*deb[ \t]/ {
        line = $0; sub(/^[ \t]*deb[ \t]+/, "", line)
        opts = ""; if (line ~ /^\[/) { opts = substr(line, 1, index(line, "]")); line = substr(line, index(line, "]") + 1) }
        n = split(line, w, /[ \t]+/); i = 1; while (w[i] == "") i++
        uri = w[i]; suite = w[i + 1]
        if (suite != c && index(suite, c "-") != 1) next
        rest = ""; for (j = i + 2; j <= n; j++) if (w[j] != "") rest = rest " " w[j]
        print "deb-src " opts " " uri " " suite rest
      }' "$f"
  done
}
# deb822 sources: the same stanzas with Types: deb-src, other suites dropped.
make_parts() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v c="$codename" '
      function flush(   i, s, n, w, keep) {
        if (nl == 0) return
        if (types ~ /(^|[ \t])deb([ \t]|$)/ && enabled !~ /^[ \t]*[Nn]o/) {
          n = split(suites, w, /[ \t]+/); keep = ""
          for (i = 1; i <= n; i++) if (w[i] == c || index(w[i], c "-") == 1) keep = keep " " w[i]
          if (keep != "") {
            print "Types: deb-src"; print "Suites:" keep
            for (i = 1; i <= nl; i++) print lines[i]
            print ""
          }
        }
        nl = 0; types = ""; suites = ""; enabled = ""
      }
      /^[ \t]*$/ { flush(); next }
      /^#/ { next }
      /^Types:/ { types = substr($0, 7); next }
      /^Suites:/ { suites = substr($0, 8); next }
      /^Enabled:/ { enabled = substr($0, 9); next }
      { lines[++nl] = $0 }
      END { flush() }' "$f"
  done
}
make_list > "$apt_dir/sources.list.new"
make_parts > "$apt_dir/parts/system.sources.new"
[ -s "$apt_dir/sources.list.new" ] || [ -s "$apt_dir/parts/system.sources.new" ] ||
  die "found no $codename sources in /etc/apt to make deb-src lines from"
changed=0
for f in "$apt_dir/sources.list" "$apt_dir/parts/system.sources"; do
  cmp -s "$f.new" "$f" || changed=1
  mv "$f.new" "$f"
done
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "Debug::NoLocking=1"
          -o "APT::Get::List-Cleanup=1" -o "Acquire::Languages=none")
[ "$(id -u)" -eq 0 ] && apt_opts+=(-o "APT::Sandbox::User=root")
# Refresh the source lists at most every few hours: a warm run then needs no network at all.
stamp="$apt_dir/lists/.updated"
if [ "$changed" = 1 ] || [ ! -f "$stamp" ] || [ -n "$(find "$stamp" -mmin +360)" ]; then
  if apt-get "${apt_opts[@]}" update -q >&2; then
    touch "$stamp"
  elif [ -f "$stamp" ]; then
    log "could not refresh the source lists; going on with the ones from $(date -r "$stamp")"
  else
    die "apt-get update failed for the private deb-src lists"
  fi
fi

# --- Source packages ----------------------------------------------------------------------------
# name:source package:expected upstream version prefix (the file lists below are made for these)
sources=(sdl:libsdl2:2.26. ttf:libsdl2-ttf:2.20. image:libsdl2-image:2.6. mixer:libsdl2-mixer:2.6.
         freetype:freetype:2.12. harfbuzz:harfbuzz:6. png:libpng1.6:1.6. zlib:zlib:1.2.
         sqlite:sqlite3:3.40. utf8proc:utf8proc:2.8.)
declare -A ver dir
versions_of() { # newest first
  apt-cache "${apt_opts[@]}" showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -u -r -V
}
upstream_of() { local v="${1#*:}"; echo "${v%-*}"; }
src_root="$root/src"
mkdir -p "$src_root"
unfetchable="$src_root/.unfetchable"
[ -f "$unfetchable" ] && [ "$stamp" -nt "$unfetchable" ] && rm -f "$unfetchable"
# fetch <source package> <upstream prefix>: prints the version now unpacked under $src_root.
fetch() {
  local pkg="$1" want="$2" v d t x
  # A mirror may list a version whose files it does not hold yet: fall back to the next one.
  for v in $(versions_of "$pkg"); do
    case "$(upstream_of "$v")" in "$want"*) ;; *) continue ;; esac
    d="$src_root/${pkg}_${v//:/_}"
    if [ -d "$d" ]; then echo "$v"; return; fi
    # Tried and missing since the lists were last refreshed: not asked for again until then.
    [ "$unfetchable" -nt "$stamp" ] && grep -qxF "$pkg=$v" "$unfetchable" && continue
    t="$(mktemp -d "$src_root/.fetch.XXXXXX")"
    if (cd "$t" && apt-get "${apt_opts[@]}" source -q "$pkg=$v" >"$t/log" 2>&1); then
      x="$(find "$t" -mindepth 1 -maxdepth 1 -type d | head -n1)"
      mv "$x" "$d"
      rm -rf "$t"
      echo "$v"
      return
    fi
    log "could not fetch $pkg $v: $(grep -m1 '^E:' "$t/log" || tail -n1 "$t/log")"
    echo "$pkg=$v" >> "$unfetchable"
    rm -rf "$t"
  done
}
# All at once: most of the time goes to unpacking, which the cores share.
for s in "${sources[@]}"; do
  IFS=: read -r name pkg want <<< "$s"
  fetch "$pkg" "$want" > "$src_root/.version.$name" &
done
wait
for s in "${sources[@]}"; do
  IFS=: read -r name pkg want <<< "$s"
  found="$(cat "$src_root/.version.$name")"
  rm -f "$src_root/.version.$name"
  [ -n "$found" ] || die "no fetchable $pkg $want* source package"
  ver[$name]="$found"
  dir[$name]="$src_root/${pkg}_${found//:/_}"
done

# --- Toolchain and flags ------------------------------------------------------------------------
# Objects are compiled by emcc's own clang with the flags emcc would pass it (emcc --cflags): the
# same objects, without a Python start per file, which costs more than many of the files. emcc's
# copy of the old SDL 1 headers is left off, so only the SDL2 built here can be found.
llvm="$(em-config LLVM_ROOT)"
emflags="$(emcc --cflags | sed 's| -Xclang -iwithsysroot/include/SDL||')"
emxxflags="$(em++ --cflags | sed 's| -Xclang -iwithsysroot/include/SDL||')"
opt="-O2"
common="$opt -w -fno-strict-aliasing"

sdl_flags="$common -fvisibility=hidden -idirafter \$S/src/video/khronos"
ft_flags="$common -DFT2_BUILD_LIBRARY"
# HarfBuzz shapes horizontal text in static TrueType faces through FreeType's metrics: the font
# variation, vertical, AAT, CFF, colour-table and debugging parts are left out (a third less to
# compile). GSUB/GPOS in full, fallback shaping and the legacy kern table stay.
hb_flags="$opt -w -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 -DHB_NO_MT -DHAVE_FT_GET_VAR_BLEND_COORDINATES=1
          -DHAVE_FT_SET_VAR_BLEND_COORDINATES=1 -DHAVE_FT_DONE_MM_VAR=1 -DHAVE_FT_GET_TRANSFORM=1
          -DHB_NDEBUG -DHB_NO_ATEXIT -DHB_NO_BUFFER_MESSAGE -DHB_NO_BUFFER_SERIALIZE -DHB_NO_BUFFER_VERIFY
          -DHB_NO_BITMAP -DHB_NO_CFF -DHB_NO_COLOR -DHB_NO_DRAW -DHB_NO_ERRNO -DHB_NO_FACE_COLLECT_UNICODES
          -DHB_NO_GETENV -DHB_NO_LANGUAGE_PRIVATE_SUBTAG -DHB_NO_LAYOUT_FEATURE_PARAMS -DHB_NO_LAYOUT_COLLECT_GLYPHS
          -DHB_NO_LAYOUT_UNUSED -DHB_NO_MATH -DHB_NO_META -DHB_NO_MMAP -DHB_NO_NAME -DHB_NO_OPEN -DHB_NO_SETLOCALE
          -DHB_NO_OT_FONT_GLYPH_NAMES -DHB_NO_STYLE -DHB_NO_SUBSET_LAYOUT -DHB_NO_VERTICAL -DHB_NO_VAR -DHB_NO_AAT
          -DHB_NO_BORING_EXPANSION"
ttf_flags="$common -DTTF_USE_HARFBUZZ=1"
image_flags="$common -DLOAD_PNG -DUSE_STBIMAGE"
mixer_flags="$common -DMUSIC_WAV"
# SQLite without threads or extension loading, and without the parts the store never calls
# (JSON functions, shared cache, progress callbacks, deprecated and declared-type interfaces).
sqlite_flags="$common -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED
              -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_JSON
              -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_MAX_EXPR_DEPTH=0 -DSQLITE_USE_ALLOCA"
png_flags="$common -DPNG_NO_CONSOLE_IO"
zlib_flags="$common"
utf8proc_flags="$common -DUTF8PROC_STATIC"

emcc_version="$(emcc --version | head -n1)"

# --- Build --------------------------------------------------------------------------------------
build_libs() {
  local tmp="$1" P="$1/prefix" S
  mkdir -p "$P/include/SDL2" "$P/lib" "$tmp/cfg"
  local n="$tmp/build.ninja"
  {
    echo "cc = $llvm/clang"
    echo "cxx = $llvm/clang++"
    echo "ar = $llvm/llvm-ar"
    echo "emflags = $emflags"
    echo "emxxflags = $emxxflags"
    echo "inc = -I$P/include/SDL2 -I$P/include -I$P/include/freetype2 -I$P/include/harfbuzz"
    echo "rule cc"
    echo "  command = \$cc \$emflags \$inc \$flags -MD -MF \$out.d -c \$in -o \$out"
    echo "  deps = gcc"
    echo "  depfile = \$out.d"
    echo "  description = CC \$in"
    echo "rule cxx"
    echo "  command = \$cxx \$emxxflags \$inc \$flags -MD -MF \$out.d -c \$in -o \$out"
    echo "  deps = gcc"
    echo "  depfile = \$out.d"
    echo "  description = CXX \$in"
    echo "rule ar"
    echo "  command = rm -f \$out && \$ar crs \$out \$in"
    echo "  description = AR \$out"
    echo "rule amalgamation"
    echo "  command = cd $tmp/sqlite && (make -s -f \$S/main.mk TOP=\$S BCC=cc TCLSH_CMD=tclsh NAWK=awk AR=ar EXE= TCC='cc -I. -I\$S/src -I\$S/ext/rtree -I\$S/ext/fts3' sqlite3.c sqlite3.h > make.log 2>&1 || (cat make.log >&2; exit 1)) && cp sqlite3.h $P/include/"
    echo "  description = SQLite amalgamation"
  } > "$n"
  # lib <name> <rule> <flags> <files...>: the objects of one static library.
  lib() {
    local name="$1" rule="$2" flags="$3" objs=() f o
    shift 3
    for f in "$@"; do
      o="obj/$name/$(echo "${f#"$S"/}" | tr '/' '_').o"
      printf 'build %s: %s %s\n  flags = %s\n' "$o" "$rule" "$f" "$(echo $flags | sed "s|\\\$S|$S|g")" >> "$n"
      objs+=("$o")
    done
    printf 'build %s: ar %s\n' "$P/lib/lib$name.a" "${objs[*]}" >> "$n"
  }

  # HarfBuzz first: its single translation unit is a long compile, so it should start at once.
  S="${dir[harfbuzz]}"
  mkdir -p "$P/include/harfbuzz"
  cp "$S"/src/hb.h "$S"/src/hb-*.h "$P/include/harfbuzz/"
  rm -f "$P/include/harfbuzz/hb-features.h"
  sed -e 's/^#mesondefine HB_HAS_FREETYPE$/#define HB_HAS_FREETYPE 1/' -e 's|^#mesondefine \(.*\)|/* #undef \1 */|' \
    "$S/src/hb-features.h.in" > "$P/include/harfbuzz/hb-features.h"
  lib harfbuzz cxx "$hb_flags" "$S/src/harfbuzz.cc"

  # SQLite next: its amalgamation is the other long single compile.
  S="${dir[sqlite]}"
  mkdir -p "$tmp/sqlite"
  printf 'build %s %s: amalgamation\n  S = %s\n' "$tmp/sqlite/sqlite3.c" "$P/include/sqlite3.h" "$S" >> "$n"
  lib sqlite3 cc "$sqlite_flags" "$tmp/sqlite/sqlite3.c"

  # SDL2: video (Emscripten canvas, GLES2 and software renderers), events, timer, audio, touch.
  # Starts from SDL's own Emscripten configuration, with every subsystem the game leaves unused off.
  S="${dir[sdl]}"
  cp "$S"/include/*.h "$P/include/SDL2/"
  {
    sed '/#endif \/\* _SDL_config_emscripten_h_ \*\//,$d' "$S/include/SDL_config_emscripten.h"
    cat <<'EOF'
#define HAVE_LIBC 1
#define HAVE_STDDEF_H 1
#define HAVE_FLOAT_H 1
#define HAVE_STRCASESTR 1
#define HAVE_POLL 1
#define HAVE__EXIT 1
#undef SDL_JOYSTICK_EMSCRIPTEN
#define SDL_JOYSTICK_DISABLED 1
#define SDL_JOYSTICK_DUMMY 1
#define SDL_HAPTIC_DUMMY 1
#define SDL_SENSOR_DISABLED 1
#undef SDL_LOADSO_DLOPEN
#define SDL_LOADSO_DISABLED 1
#define SDL_LOADSO_DUMMY 1
#undef SDL_POWER_EMSCRIPTEN
#define SDL_POWER_DISABLED 1
#define SDL_LOCALE_DISABLED 1
#define SDL_LOCALE_DUMMY 1
#undef SDL_AUDIO_DRIVER_DISK
#endif /* _SDL_config_emscripten_h_ */
EOF
  } > "$P/include/SDL2/SDL_config.h"
  rm -f "$P/include/SDL2/SDL_config_"*.h "$P/include/SDL2/SDL_test"*.h
  local sdl_dirs=(src src/atomic src/audio src/audio/emscripten src/audio/dummy src/cpuinfo src/dynapi
                  src/events src/file src/filesystem/emscripten src/haptic src/haptic/dummy src/joystick
                  src/joystick/dummy src/libm src/loadso/dummy src/locale src/locale/dummy src/misc
                  src/misc/emscripten src/power src/render src/render/opengles2 src/render/software
                  src/sensor src/sensor/dummy src/stdlib src/thread src/thread/generic src/timer
                  src/timer/unix src/video src/video/emscripten src/video/yuv2rgb)
  local files=() d
  for d in "${sdl_dirs[@]}"; do files+=("$S/$d"/*.c); done
  lib SDL2 cc "$sdl_flags" "${files[@]}"

  # FreeType: TrueType outlines and embedded bitmaps (PNG in the colour emoji font), no compressed
  # font formats, no SVG glyphs, no auto-hinter (the game's faces carry their own hints).
  S="${dir[freetype]}"
  mkdir -p "$P/include/freetype2"
  cp -r "$S/include/." "$P/include/freetype2/"
  rm -rf "$P/include/freetype2/freetype/internal"
  sed -e 's|^#define FT_CONFIG_OPTION_USE_LZW|/* #undef FT_CONFIG_OPTION_USE_LZW */|' \
      -e 's|^#define FT_CONFIG_OPTION_USE_ZLIB|/* #undef FT_CONFIG_OPTION_USE_ZLIB */|' \
      -e 's|^#define FT_CONFIG_OPTION_SVG|/* #undef FT_CONFIG_OPTION_SVG */|' \
      -e 's|^/\* #define FT_CONFIG_OPTION_USE_PNG \*/|#define FT_CONFIG_OPTION_USE_PNG|' \
      "$S/include/freetype/config/ftoption.h" > "$P/include/freetype2/freetype/config/ftoption.h"
  cat > "$P/include/freetype2/freetype/config/ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
EOF
  # The sources see their own internal headers, the options above through the copied public ones.
  lib freetype cc "$ft_flags -I$P/include/freetype2 -I$S/include" \
    "$S"/src/base/{ftbase,ftinit,ftsystem,ftdebug,ftbitmap,ftglyph,ftmm,ftstroke,ftsynth,ftbbox,ftfstype,ftgasp}.c \
    "$S"/src/{truetype/truetype,sfnt/sfnt,smooth/smooth,raster/raster,psnames/psnames}.c

  S="${dir[zlib]}"
  cp "$S"/zlib.h "$S"/zconf.h "$P/include/"
  lib z cc "$zlib_flags" "$S"/{adler32,crc32,deflate,inflate,inffast,inftrees,trees,zutil,compress,uncompr}.c

  S="${dir[png]}"
  cp "$S"/png.h "$S"/pngconf.h "$P/include/"
  cp "$S/scripts/pnglibconf.h.prebuilt" "$P/include/pnglibconf.h"
  lib png16 cc "$png_flags" \
    "$S"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c

  S="${dir[ttf]}"
  cp "$S/SDL_ttf.h" "$P/include/SDL2/"
  lib SDL2_ttf cc "$ttf_flags" "$S/SDL_ttf.c"

  # SDL2_image: PNG through its bundled stb_image; every other format's file compiles to a stub.
  S="${dir[image]}"
  cp "$S/SDL_image.h" "$P/include/SDL2/"
  lib SDL2_image cc "$image_flags" $(ls "$S"/IMG*.c | grep -v IMG_WIC.c)

  # SDL2_mixer: WAV (with the AIFF/VOC chunk loaders and the ID3 reader its WAV path calls), no codecs.
  S="${dir[mixer]}"
  cp "$S/include/SDL_mixer.h" "$P/include/SDL2/"
  lib SDL2_mixer cc "$mixer_flags -I$S/src -I$S/src/codecs" \
    "$S"/src/{mixer,music,effect_position,effect_stereoreverse,effects_internal,utils}.c \
    "$S"/src/codecs/{load_aiff,load_voc,music_wav,mp3utils}.c

  S="${dir[utf8proc]}"
  cp "$S/utf8proc.h" "$P/include/"
  lib utf8proc cc "$utf8proc_flags" "$S/utf8proc.c"

  ninja -C "$tmp" -j "$jobs" >&2

  # What a consumer needs: include order (the SDL2 folder first, ahead of emcc's own SDL headers)
  # and the libraries; the versions for the record.
  echo "-I$prefix/include/SDL2 -I$prefix/include -I$prefix/include/freetype2 -I$prefix/include/harfbuzz" > "$P/cflags"
  # Archives by path: emcc reads some -l names (-lSDL2_mixer) as a request for its own ports.
  local l
  for l in SDL2_ttf SDL2_image SDL2_mixer SDL2 harfbuzz freetype png16 z sqlite3 utf8proc; do
    printf '%s ' "$prefix/lib/lib$l.a"
  done > "$P/libs"
  echo >> "$P/libs"
  # SDL's audio reaches for two of Emscripten's JS helpers that only its own port asks to include.
  # Their names start with '$', which build tools escape in ways emcc does not undo: a response file.
  echo '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall' > "$P/link.rsp"
  echo "@$prefix/link.rsp" > "$P/ldflags"
  { for s in "${sources[@]}"; do IFS=: read -r name pkg _ <<< "$s"; echo "$pkg ${ver[$name]}"; done
    echo "$emcc_version"; echo "opt $opt"; } > "$P/versions"
}

# The key: versions, compiler, flags and the build recipe (bash prints the function without its
# comments, so a reworded comment keeps the cache).
key="$( {
  for s in "${sources[@]}"; do n="${s%%:*}"; echo "$n ${ver[$n]}"; done
  echo "$emcc_version"; "$llvm/clang" --version | head -n1
  echo "$emflags"; echo "$emxxflags"
  for v in opt common sdl_flags ft_flags hb_flags ttf_flags image_flags mixer_flags sqlite_flags png_flags \
           zlib_flags utf8proc_flags; do echo "$v=${!v}"; done
  declare -f build_libs
} | sha256sum | cut -c1-16)"
prefix="$root/$key"

if [ ! -d "$prefix" ]; then
  log "building the libraries into $prefix (jobs: $jobs)"
  tmp="$(mktemp -d "$root/.build.XXXXXX")"
  trap 'rm -rf "$tmp"' EXIT
  build_libs "$tmp"
  cp "$tmp/.ninja_log" "$root/last-build.ninja_log"   # per-file compile times, for whoever trims next
  # Moved into place only when whole: a killed build leaves no half cache behind.
  mv "$tmp/prefix" "$prefix"
  rm -rf "$tmp"
  trap - EXIT
fi

if [ "$probe" = 1 ]; then
  bash "$here/tools/web/run-probe.sh" "$prefix" >&2
fi
echo "$prefix"
exit 0
}

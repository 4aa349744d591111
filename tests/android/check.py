#!/usr/bin/env python3
"""What can be checked of the Android project without an SDK or NDK (docs/android.md).

  check.py ROOT SOURCES WORK

ROOT: the game's source tree; SOURCES: the libraries' sources (scripts/sources.sh); WORK: an empty folder.

- every android/ file the recipe names exists;
- the manifest parses and asks for what the game needs: landscape, GL ES 3.0 required, the game's activity
  (a class of the tree that extends SDL's activity), the network permissions;
- the Gradle files parse (Groovy's own parser) and hold the versions and ids the recipe pins;
- the jni CMake entry configures with the game's CMake on the path that builds every library from its sources,
  with neither tools nor tests, and the game's library as its target.
Prints each failure and "N passed, N failed"; exits 1 when anything failed.
"""

import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

ANDROID_NS = "{http://schemas.android.com/apk/res/android}"
APP_ID = "org.freewheel.freewheel"

passed = 0
failed = 0


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print(f"FAIL: {what}")
    return ok


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def recipe_versions(doc):
    """The pinned versions of the recipe's table: {tool: version}, from rows `| tool | version | ... |`."""
    rows = {}
    for line in doc.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) >= 2 and line.lstrip().startswith("|"):
            rows[cells[0]] = cells[1].strip("`")
    return rows


def gradle_value(text, key):
    """The first `key 'value'` or `key value` (a plain value) of a Gradle file, or None."""
    m = re.search(r"^\s*" + re.escape(key) + r"\s+['\"]?([^'\"\s]+)['\"]?\s*$", text, re.M)
    return m.group(1) if m else None


def check_files(root, doc):
    names = sorted(set(re.findall(r"`(android/[^`\s]+)`", doc)))
    check(len(names) >= 5, f"docs/android.md names only {len(names)} files of android/")
    for name in names:
        check(os.path.exists(os.path.join(root, name)), f"docs/android.md names {name}, which is missing")


def check_manifest(root):
    path = os.path.join(root, "android/app/src/main/AndroidManifest.xml")
    try:
        manifest = ET.parse(path).getroot()
    except (ET.ParseError, OSError) as e:
        check(False, f"the manifest does not parse: {e}")
        return
    features = {f.get(ANDROID_NS + "glEsVersion"): f.get(ANDROID_NS + "required")
                for f in manifest.iter("uses-feature") if f.get(ANDROID_NS + "glEsVersion")}
    check(features == {"0x00030000": "true"}, f"GL ES 3.0 must be required, the manifest says {features}")
    permissions = {p.get(ANDROID_NS + "name") for p in manifest.iter("uses-permission")}
    for p in ("android.permission.INTERNET", "android.permission.ACCESS_NETWORK_STATE"):
        check(p in permissions, f"the manifest lacks {p}")
    activities = list(manifest.iter("activity"))
    if not check(len(activities) == 1, f"the manifest has {len(activities)} activities, not 1"):
        return
    activity = activities[0]
    check(activity.get(ANDROID_NS + "screenOrientation") == "sensorLandscape", "the activity is not landscape")
    changes = set((activity.get(ANDROID_NS + "configChanges") or "").split("|"))
    check({"orientation", "screenSize", "keyboardHidden"} <= changes,
          f"a turn of the phone would restart the activity (configChanges {sorted(changes)})")
    launcher = any(c.get(ANDROID_NS + "name") == "android.intent.category.LAUNCHER" for c in activity.iter("category"))
    check(launcher, "the activity is not the launcher's")
    name = activity.get(ANDROID_NS + "name") or ""
    check(name.startswith(APP_ID + "."), f"the activity {name} is outside the app's package {APP_ID}")
    java = os.path.join(root, "android/app/src/main/java", name.replace(".", "/") + ".java")
    if check(os.path.exists(java), f"the activity's class {name} has no source ({java})"):
        check(re.search(r"class\s+\w+\s+extends\s+SDLActivity\b", read(java)) is not None,
              f"{name} does not extend SDL's activity")


def groovy_parses(path):
    """Groovy's parser over a Gradle file: (ok, message)."""
    # Up to the syntax tree: Gradle's own classes (GradleException, Copy) are not on Groovy's class path here.
    script = ("def unit = new org.codehaus.groovy.control.CompilationUnit(); unit.addSource(new File(args[0])); "
              "unit.compile(org.codehaus.groovy.control.Phases.CONVERSION)")
    env = dict(os.environ)
    java = shutil.which("java")
    if "JAVA_HOME" not in env and java:
        # Groovy's launcher looks for Debian's default-java link unless told where the JDK is.
        env["JAVA_HOME"] = os.path.dirname(os.path.dirname(os.path.realpath(java)))
    try:
        r = subprocess.run(["groovy", "-e", script, path], capture_output=True, text=True, timeout=300, env=env)
    except FileNotFoundError:
        return False, "groovy is not installed (scripts/deps.sh installs it)"
    return r.returncode == 0, (r.stderr or r.stdout).strip()


def check_gradle(root, doc):
    android = os.path.join(root, "android")
    for name in ("settings.gradle", "build.gradle", "app/build.gradle"):
        ok, message = groovy_parses(os.path.join(android, name))
        check(ok, f"android/{name} does not parse: {message}")
    app = read(os.path.join(android, "app/build.gradle"))
    top = read(os.path.join(android, "build.gradle"))
    settings = read(os.path.join(android, "settings.gradle"))
    wrapper = dict(line.split("=", 1) for line in read(os.path.join(android, "gradle/wrapper/gradle-wrapper.properties")).splitlines()
                   if "=" in line and not line.startswith("#"))
    check("include ':app'" in settings, "settings.gradle does not include the app")
    check(gradle_value(app, "applicationId") == APP_ID, f"applicationId is not {APP_ID}")
    check(gradle_value(app, "namespace") == APP_ID, f"namespace is not {APP_ID}")
    pins = recipe_versions(doc)
    agp = re.search(r"id 'com\.android\.application' version '([^']+)'", top)
    gradle = re.search(r"gradle-([0-9.]+)-bin\.zip", wrapper.get("distributionUrl", ""))
    cmake_version = re.search(r"path 'jni/CMakeLists\.txt'\s+version '([^']+)'", app)
    found = {
        "Android SDK platform (compileSdk, targetSdk)": f"{gradle_value(app, 'compileSdk')}",
        "minSdk": gradle_value(app, "minSdk"),
        "Android NDK": gradle_value(app, "ndkVersion"),
        "CMake (the SDK's)": cmake_version.group(1) if cmake_version else None,
        "Android Gradle plugin": agp.group(1) if agp else None,
        "Gradle": gradle.group(1) if gradle else None,
    }
    check(gradle_value(app, "targetSdk") == gradle_value(app, "compileSdk"), "targetSdk differs from compileSdk")
    for tool, value in found.items():
        want = pins.get(tool)
        check(want is not None, f"docs/android.md pins no version for '{tool}'")
        check(value is not None and want is not None and want.split()[0] == value,
              f"{tool}: android/ says {value}, docs/android.md says {want}")
    # The paths the app's build takes from the tree.
    app_dir = os.path.join(android, "app")
    check(os.path.isfile(os.path.join(app_dir, "jni/CMakeLists.txt")), "the jni CMake entry is missing")
    game_root = re.search(r"def gameRoot = file\('([^']+)'\)", app)
    if check(game_root is not None, "app/build.gradle names no game root"):
        rootdir = os.path.normpath(os.path.join(app_dir, game_root.group(1)))
        check(os.path.samefile(rootdir, root), f"the app's game root {rootdir} is not the tree {root}")
        check(os.path.isdir(os.path.join(rootdir, "assets", "levels")), "the app's assets folder has no levels/")
    for size in re.findall(r"'(\d+x\d+)'", app):
        icon = os.path.join(root, "packaging/icons/hicolor", size, "apps", APP_ID + ".png")
        check(os.path.exists(icon), f"the launcher icon {icon} is missing")


def check_jni(root, sources, work):
    build = os.path.join(work, "jni")
    cmd = ["cmake", "-S", os.path.join(root, "android/app/jni"), "-B", build, "-G", "Ninja",
           "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_C_COMPILER=clang", "-DCMAKE_CXX_COMPILER=clang++",
           "-DFW_LIBCXX=ON", f"-DFW_DEPS_SOURCES={sources}"]
    r = subprocess.run(cmd, capture_output=True, text=True)
    if not check(r.returncode == 0, "the jni CMake entry does not configure:\n" + r.stdout[-3000:] + r.stderr[-3000:]):
        return
    cache = read(os.path.join(build, "CMakeCache.txt"))
    check("FW_SOURCE_DEPS:BOOL=ON" in cache, "the jni entry does not build the libraries from their sources")
    for system in ("SDL2_DIR:PATH=/", "EPOXY_FOUND", "SQLite3_LIBRARY", "spdlog_DIR:PATH=/"):
        check(system not in cache, f"the jni entry found a system library ({system})")
    targets = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"], capture_output=True, text=True).stdout
    names = {line.split(":")[0].rsplit("/", 1)[-1] for line in targets.splitlines()}
    check("freewheel" in names, "the jni entry has no game target")
    for tool in ("soundgen", "icongen", "texgen", "test_app"):
        check(tool not in names, f"the jni entry builds {tool}")


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    root, sources, work = (os.path.abspath(a) for a in sys.argv[1:])
    doc = read(os.path.join(root, "docs/android.md"))
    check_files(root, doc)
    check_manifest(root)
    check_gradle(root, doc)
    check_jni(root, sources, work)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

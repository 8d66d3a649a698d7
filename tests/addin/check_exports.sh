#!/bin/bash
# Checks the dynamic symbol table of the add-in library: the entry points under plain C names, the
# registrar under C++ names, the private command hand-over hidden.
set -u
lib="$1"
fail=0
raw=$(nm -D --defined-only "$lib") || { echo "nm failed on $lib"; exit 1; }
demangled=$(nm -DC --defined-only "$lib") || { echo "nm -C failed on $lib"; exit 1; }

expect_line() { # description, text, extended regex
    if ! grep -Eq -- "$3" <<<"$2"; then
        echo "MISSING: $1"
        fail=1
    fi
}

expect_line "InitializeAddin as a plain C symbol" "$raw" '^[0-9a-f]+ T InitializeAddin$'
expect_line "UnInitializeAddin as a plain C symbol" "$raw" '^[0-9a-f]+ T UnInitializeAddin$'
expect_line "GetKaCommandsToRegisterFW under a C++ name" "$raw" '^[0-9a-f]+ T _Z[0-9]+GetKaCommandsToRegisterFW'
expect_line "GetKaCommandsToRegisterFW(std::wstring const&)" "$demangled" \
    ' T GetKaCommandsToRegisterFW\(std::(__cxx11::)?basic_string<wchar_t'
expect_line "the registrar's constructor" "$demangled" \
    ' T tolv::TolvCommandRegister_DontUseDirectly::TolvCommandRegister_DontUseDirectly\(std::(__cxx11::)?basic_string<wchar_t.*rask::OwnerPtr<rask::ICommand>\)$'
expect_line "the registrar's copy assignment" "$demangled" \
    ' T tolv::TolvCommandRegister_DontUseDirectly::operator=\(tolv::TolvCommandRegister_DontUseDirectly const&\)$'
expect_line "the registrar's move assignment" "$demangled" \
    ' T tolv::TolvCommandRegister_DontUseDirectly::operator=\(tolv::TolvCommandRegister_DontUseDirectly&&\)$'
expect_line "the category property export's constructor" "$demangled" \
    ' T tolv::CmdGetCategoryProperty::CmdGetCategoryProperty\(\)$'
expect_line "the category property export's destructor" "$demangled" \
    ' T tolv::CmdGetCategoryProperty::~CmdGetCategoryProperty\(\)$'

if grep -q 'InitCommands' <<<"$demangled"; then
    echo "EXPORTED BUT MUST BE HIDDEN: InitCommands"
    fail=1
fi
if grep -Eq ' T _?GetKaCommandsToRegisterFW$' <<<"$raw"; then
    echo "GetKaCommandsToRegisterFW must not be exported as a C name"
    fail=1
fi

if [ "$fail" -ne 0 ]; then
    echo "--- dynamic symbols of $lib ---"
    echo "$demangled"
    exit 1
fi
echo "exports of $lib are as expected"

/*
 * Tests a registry item class that splits a path into machine, root, key-chain and value parts,
 * and that opens, reads, writes, deletes, enumerates and serializes registry entries. Items are
 * built either from a path string or with SetFullRegistryItem, and every other call works on the
 * parts kept from that split. The tests that touch stored values create a TempRegistry first.
 * Failures are read back through GetLastError as negative codes, with zero after a successful
 * read. A small subclass exposes the root and key handles, so a failed open can be checked for
 * leaving both null.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "guilib/controls/OXRegistryItem.h"
#include "platform/base/MemFile.h"
#include "tests/support/TempRegistry.h"

namespace {

// Reaches the item's handles.
class Item : public COXRegistryItem {
public:
    using COXRegistryItem::COXRegistryItem;
    // Used to check that a failed connect leaves both handles null.
    HKEY Root() const { return m_hRootKey; }
    HKEY Key() const { return m_hKey; }
};

TEST(RegistryItem, PathsSplitIntoCanonicalParts) {
    // Each case gives a path and the parts expected from it: machine name, canonical root name,
    // key chain with leading and trailing backslashes, value name, and the full path rebuilt from
    // those parts.
    struct Case {
        const char* path;
        const char* machine;
        const char* registry;
        const char* keys;
        const char* value;
        const char* full;
    } cases[] = {
        {"\\CurrentUser\\Software\\VeltrinEx\\", "", "\\CurrentUser", "\\Software\\VeltrinEx\\", "",
         "\\CurrentUser\\Software\\VeltrinEx\\"},
        {"\\CurrentUser\\Software\\VeltrinEx\\Version", "", "\\CurrentUser", "\\Software\\VeltrinEx\\", "Version",
         "\\CurrentUser\\Software\\VeltrinEx\\Version"},
        {"Software\\VeltrinEx\\Version", "", "\\CurrentUser", "\\Software\\VeltrinEx\\", "Version",
         "\\CurrentUser\\Software\\VeltrinEx\\Version"},
        {"\\\\box\\LocalMachine\\Software\\X", "\\\\box", "\\LocalMachine", "\\Software\\", "X",
         "\\\\box\\LocalMachine\\Software\\X"},
        {"\\currentuser\\Software", "", "\\CurrentUser", "\\Software\\", "", "\\CurrentUser\\Software\\"},
        {"\\CurrentUserX\\Software", "", "\\CurrentUser", "\\CurrentUserX\\", "Software",
         "\\CurrentUser\\CurrentUserX\\Software"},
        {"\\LocalMachine", "", "\\LocalMachine", "", "", "\\LocalMachine"},
        {"\\\\\\", "", "", "", "", ""},
        // A value with no key between it and the machine or root name keeps its empty key chain.
        {"\\\\m\\\\v", "\\\\m", "", "", "v", "\\\\m\\\\v"},
        {"\\LocalMachine\\\\v", "", "\\LocalMachine", "", "v", "\\LocalMachine\\\\v"},
        {"\\\\m\\LocalMachine\\\\v", "\\\\m", "\\LocalMachine", "", "v", "\\\\m\\LocalMachine\\\\v"},
    };
    // A path with no leading root gets \CurrentUser. "\currentuser" matches regardless of case and
    // is rewritten canonically, while "\CurrentUserX" is no root and becomes the first key under
    // the default root. A trailing backslash leaves the value empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Item item;
        item.SetFullRegistryItem(c.path);
        EXPECT_STREQ(item.GetMachineName(), c.machine);
        EXPECT_STREQ(item.GetRegistryName(), c.registry);
        EXPECT_STREQ(item.GetKeyNames(), c.keys);
        EXPECT_STREQ(item.GetValueName(), c.value);
        // The full path is rebuilt from the parts, so it comes out canonical:
        // "\currentuser\Software" gives "\CurrentUser\Software\", with the key's closing backslash
        // added.
        EXPECT_STREQ(item.GetFullRegistryItem(), c.full);
        // The whole path built from the parts splits into the same parts again.
        Item again;
        // Splitting the canonical form must give the same parts, including the double backslash
        // left by an empty key chain before a value.
        again.SetFullRegistryItem(c.full);
        EXPECT_STREQ(again.GetMachineName(), c.machine);
        EXPECT_STREQ(again.GetRegistryName(), c.registry);
        EXPECT_STREQ(again.GetKeyNames(), c.keys);
        EXPECT_STREQ(again.GetValueName(), c.value);
    }
}

TEST(RegistryItem, ARemoteMachineFailsInTheConnect) {
    TempRegistry registry;
    Item item("\\\\box\\LocalMachine\\Software\\X");
    // Naming a machine makes Open try a remote connection, which fails here with ERROR_BAD_NETPATH
    // in the 0x8007 HRESULT form; the string read afterwards is empty.
    EXPECT_FALSE(item.Open(FALSE));
    EXPECT_LT(item.GetLastError(), 0);
    EXPECT_EQ((DWORD)item.GetLastError(), 0x80070000u | ERROR_BAD_NETPATH);
    EXPECT_EQ(item.Root(), nullptr);
    EXPECT_EQ(item.Key(), nullptr);
    EXPECT_STREQ(item.GetStringValue(), "");
}

TEST(RegistryItem, StringValuesRoundTripAndExpand) {
    TempRegistry registry;
    Item item;
    item.SetFullRegistryItem("\\CurrentUser\\Software\\VeltrinEx\\Version");
    // Arguments are the value name (null for the item's own value), whether expandable strings are
    // accepted, whether to expand them, and the default returned when the read fails.
    EXPECT_STREQ(item.GetStringValue(nullptr, TRUE, TRUE, ""), "");  // missing: the default
    EXPECT_LT(item.GetLastError(), 0);
    // Writing creates the missing keys; Close and a fresh item show the value was stored and not
    // only held by the first object.
    ASSERT_TRUE(item.SetStringValue("3.1"));
    item.Close();
    Item again("\\CurrentUser\\Software\\VeltrinEx\\Version");
    EXPECT_STREQ(again.GetStringValue(nullptr, TRUE, TRUE, ""), "3.1");
    EXPECT_EQ(again.GetLastError(), 0);

    // The third argument stores the string as expandable. Reading with expansion substitutes HOME
    // from the environment; without expansion it returns the raw text.
    ASSERT_TRUE(again.SetStringValue("%HOME%/x", "Path", TRUE));
    std::string expanded = std::string(getenv("HOME")) + "/x";
    EXPECT_EQ(std::string(again.GetStringValue("Path", TRUE, TRUE)), expanded);
    EXPECT_STREQ(again.GetStringValue("Path", TRUE, FALSE), "%HOME%/x");
    // Not accepting expandable strings: the query fails on the type.
    EXPECT_STREQ(again.GetStringValue("Path", FALSE, FALSE, "fallback"), "fallback");

    // "NoName" is the key's default value.
    ASSERT_TRUE(again.SetStringValue("default", "noname"));
    // Written under "noname" and read under "NoName": the test expects both spellings to reach the
    // same value.
    EXPECT_STREQ(again.GetStringValue("NoName"), "default");
}

TEST(RegistryItem, WrongTypesAndUnterminatedStrings) {
    TempRegistry registry;
    Item item("\\CurrentUser\\Software\\T\\");
    DWORD number = 7;
    // A DWORD is stored under "Number". Reading it as a string fails with the same code whether or
    // not expandable strings are accepted, and yields an empty string.
    ASSERT_TRUE(item.SetValue("Number", reinterpret_cast<const BYTE*>(&number), REG_DWORD, sizeof(number)));
    EXPECT_STREQ(item.GetStringValue("Number"), "");
    EXPECT_EQ((DWORD)item.GetLastError(), 0x8007000Du);
    EXPECT_STREQ(item.GetStringValue("Number", TRUE), "");
    EXPECT_EQ((DWORD)item.GetLastError(), 0x8007000Du);

    // Only 3 of the 6 bytes are stored, none of them a terminator; the read stops at the stored
    // size, giving "abc".
    ASSERT_TRUE(item.SetValue("Raw", reinterpret_cast<const BYTE*>("abcXYZ"), REG_SZ, 3));
    EXPECT_STREQ(item.GetStringValue("Raw"), "abc");

    LPBYTE data = nullptr;
    DWORD type = 0, size = 0;
    // GetValue allocates the buffer and reports type and size; the test frees it with delete[].
    ASSERT_TRUE(item.GetValue(&data, "Number", REG_DWORD, &type, &size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(type, (DWORD)REG_DWORD);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(*reinterpret_cast<DWORD*>(data), 7u);
    delete[] data;
}

TEST(RegistryItem, DeletingAKeyWithSubkeysFailsUntilTheyAreGone) {
    TempRegistry registry;
    // With no trailing backslash "Leaf" is the value name, so this creates the key Child holding
    // one value, not a Leaf subkey.
    Item child("\\CurrentUser\\Software\\VeltrinEx\\Child\\Leaf");
    ASSERT_TRUE(child.SetStringValue("x"));
    child.Close();

    Item parent("\\CurrentUser\\Software\\VeltrinEx\\");
    // The parent still holds the Child subkey, so deletion is refused with a negative error.
    EXPECT_FALSE(parent.Delete());
    EXPECT_LT(parent.GetLastError(), 0);
    Item leaf("\\CurrentUser\\Software\\VeltrinEx\\Child\\");
    // Child has a value but no subkeys, so it deletes; the parent is then empty and deletes too.
    EXPECT_TRUE(leaf.Delete());
    EXPECT_TRUE(parent.Delete());
    EXPECT_STREQ(parent.EnumerateSubkey(0), "");

    // Without key names the item would name a root: refused.
    Item root("\\CurrentUser");
    EXPECT_FALSE(root.Delete());
    EXPECT_EQ((DWORD)root.GetLastError(), 0x80070000u | ERROR_INVALID_PARAMETER);
}

TEST(RegistryItem, EnumerationEndsWithAFailingStatus) {
    TempRegistry registry;
    // Each subkey is created by writing a value beneath it; the names are given out of order and
    // in mixed case.
    for (const char* name : {"Beta", "alpha", "Gamma"}) {
        Item sub((std::string("\\CurrentUser\\Software\\E\\") + name + "\\Value").c_str());
        ASSERT_TRUE(sub.SetStringValue("1"));
    }
    Item item("\\CurrentUser\\Software\\E\\");
    // Enumeration gives alpha, Beta, Gamma: the order ignores case and insertion order.
    EXPECT_STREQ(item.EnumerateSubkey(0), "alpha");
    EXPECT_STREQ(item.EnumerateSubkey(1), "Beta");
    EXPECT_STREQ(item.EnumerateSubkey(2), "Gamma");
    // "alpha" and "Gamma" have 5 characters, "Beta" has 4.
    EXPECT_EQ(item.GetMaxSubkeyNameLength(), 5);
    // Index 3 is past the three subkeys: the name is empty and the status checked next is a
    // failure.
    EXPECT_STREQ(item.EnumerateSubkey(3), "");
    EXPECT_EQ((DWORD)item.GetLastError(), 0x80070103u);
}

TEST(RegistryItem, SerializesItsPath) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        Item item("Software\\A\\B");
        item.Serialize(ar);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    Item back;
    back.Serialize(ar);
    EXPECT_STREQ(back.GetFullRegistryItem(), "\\Software\\A\\B");
    EXPECT_STREQ(back.GetKeyNames(), "\\Software\\A\\");
    EXPECT_STREQ(back.GetFullRegistryItem(), "\\CurrentUser\\Software\\A\\B");
}

}  // namespace

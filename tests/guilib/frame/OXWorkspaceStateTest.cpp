// The workspace state: its blob byte for byte, damaged blobs refused with nothing changed, the registry
// value, and applying a state to a running MDI application (main window, children, splitters).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "guilib/frame/OXChildFrameState.h"
#include "guilib/frame/OXWorkspaceState.h"
#include "platform/base/MemFile.h"
#include "platform/framework/frames/SplitterWnd.h"
#include "tests/guilib/frame/WorkspaceTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TempRegistry.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace ox_workspace_state_test {

using namespace mdi_test;

namespace {
std::string U32(uint32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}
std::string U16(uint16_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 2);
}
std::string Str(const std::string& s) {
    return std::string(1, (char)s.size()) + s;
}
std::string NewClass(const std::string& name, uint16_t schema) {
    return U16(0xFFFF) + U16(schema) + U16((uint16_t)name.size()) + name;
}
std::string Bytes(const CByteArray& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), (size_t)bytes.GetSize());
}
CByteArray Array(const std::string& bytes) {
    CByteArray a;
    a.vec().assign(bytes.begin(), bytes.end());
    return a;
}
std::string Placement(const WINDOWPLACEMENT& wp) {
    std::string s = U32(wp.flags) + U32(wp.showCmd);
    for (LONG v : {wp.ptMinPosition.x, wp.ptMinPosition.y, wp.ptMaxPosition.x, wp.ptMaxPosition.y,
                   wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                   wp.rcNormalPosition.bottom})
        s += U32((uint32_t)v);
    return s;
}
// False when loading threw the archive's exception.
bool Loads(COXWorkspaceState& state, const std::string& bytes) {
    try {
        state.LoadFromByteArray(Array(bytes));
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}
}  // namespace

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override { env.app.SetRegistryKey("VeltrinEx"); }
    void OpenAt(const std::string& path, RECT r) {
        ASSERT_TRUE(env.Open(path));
        CMDIChildWnd* child = env.frame->MDIGetActive();
        ASSERT_TRUE(child);
        child->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    std::vector<CMDIChildWnd*> Children() {
        std::vector<CMDIChildWnd*> out;
        for (HWND h = GetWindow(env.frame->m_hWndMDIClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            if (auto* c = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h)))
                out.push_back(c);
        return out;
    }
    void CloseAll() {
        for (CMDIChildWnd* c : Children())
            c->SendMessage(WM_CLOSE);
        env.Pump();
    }
    TempRegistry registry;
    TempFolder folder{"workspace"};
    CSplitterWnd splitter;  // outlives the frames of `env`
    App env;
};

TEST_F(WorkspaceTest, AllFlagsClearedStillWritesEveryItem) {
    COXWorkspaceState state;
    state.m_bIncludeMainWindow = state.m_bIncludeBars = FALSE;
    state.m_bIncludeChildFrames = state.m_bIncludeSplitterPanes = FALSE;
    OpenAt(folder.Write("a.log", "x\n"), RECT{0, 0, 200, 100});
    ASSERT_TRUE(state.ComputeState());
    CByteArray bytes;
    ASSERT_TRUE(state.StoreToByteArray(bytes));
    std::string expected = U32(0x1234FEDC) + U32(1) + U32(GetSystemMetrics(SM_CXSCREEN)) +
                           U32(GetSystemMetrics(SM_CYSCREEN)) + U32(0) + std::string(40, '\0') + U32(0) +
                           NewClass("CDockState", 1) + U16(1) + U32(0) + U32(0) + U16(0) + U32(0) + U32(0) +
                           NewClass("CObArray", 0) + U16(0) + U16(0) + U32(0) + U16(0x8003) + U16(0);
    EXPECT_EQ(Bytes(bytes), expected);
}

TEST_F(WorkspaceTest, ChildAndSplitterBlobRoundTripsAndDamagedBlobsChangeNothing) {
    std::string log = folder.Write("broker.log", "line\n");
    OpenAt(log, RECT{10, 20, 310, 220});
    CMDIChildWnd* child = env.frame->MDIGetActive();
    ASSERT_TRUE(splitter.CreateStatic(child, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST + 1));
    splitter.SetRowInfo(0, 40, 10);
    int current = 0, minimum = 0;
    splitter.GetRowInfo(0, current, minimum);

    COXWorkspaceState state;
    state.m_bIncludeBars = FALSE;
    ASSERT_TRUE(state.ComputeState());
    CByteArray stored;
    state.StoreToByteArray(stored);
    std::string bytes = Bytes(stored);
    ASSERT_EQ(bytes.substr(0, 8), std::string("\xDC\xFE\x34\x12\x01\x00\x00\x00", 8));

    // The child's record: placement, texts, flag, then its splitter rows and column.
    ASSERT_EQ(state.m_childFrameStates.GetSize(), 1);
    auto* childState = static_cast<COXChildFrameState*>(state.m_childFrameStates[0]);
    std::string childBytes = NewClass("COXChildFrameState", 1) + Placement(childState->m_windowPlacement) +
                             Str(log) + Str("CLogDoc") + Str("CLogFrame") + Str("CLogView") + U32(1);
    EXPECT_NE(bytes.find(childBytes), std::string::npos);
    std::string splitterBytes =
        NewClass("COXSplitterColRowState", 1) + U32(1) + U32(0) + U32((uint32_t)current) + U32(10);
    EXPECT_NE(bytes.find(splitterBytes), std::string::npos);
    EXPECT_EQ(childState->m_pSplitterStates->GetSize(), 3);

    COXWorkspaceState loaded;
    ASSERT_TRUE(Loads(loaded, bytes));
    ASSERT_EQ(loaded.m_childFrameStates.GetSize(), 1);
    auto* back = static_cast<COXChildFrameState*>(loaded.m_childFrameStates[0]);
    EXPECT_EQ(back->m_sDocPath, CString(log.c_str()));
    EXPECT_EQ(back->m_sViewClassName, CString("CLogView"));
    EXPECT_EQ(back->m_pSplitterStates->GetSize(), 3);
    CByteArray again;
    loaded.StoreToByteArray(again);
    EXPECT_EQ(Bytes(again), bytes);

    // Every truncation (but the one that leaves out the windows' order whole: an older blob), another
    // magic, version 2, schema 2, a tab count of 0xFFFF with three entries.
    std::vector<std::string> bad;
    const size_t withoutOrder = bytes.size() - 12;
    ASSERT_EQ(bytes.substr(withoutOrder, 8), U32(COXWorkspaceState::kTabOrderTag) + U32(1));
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        if (cut != withoutOrder)
            bad.push_back(bytes.substr(0, cut));
    std::string magic = bytes;
    magic[0] = 0x00;
    bad.push_back(magic);
    std::string version = bytes;
    version[4] = 2;
    bad.push_back(version);
    std::string schema = bytes;
    size_t at = schema.find(NewClass("COXChildFrameState", 1));
    schema[at + 2] = 2;
    bad.push_back(schema);
    // The empty tab map sits just before the last flag and the splitter array.
    size_t mapAt = bytes.rfind(U16(0) + U32(1));
    ASSERT_NE(mapAt, std::string::npos);
    std::string entries;
    for (int i = 0; i < 3; ++i)
        entries += U32(100 + i) + U32(100 + i) + U32(59420) + U32(i) + U32(0);
    bad.push_back(bytes.substr(0, mapAt) + U16(0xFFFF) + entries);
    for (const std::string& b : bad) {
        EXPECT_FALSE(Loads(loaded, b)) << b.size();
        ASSERT_EQ(loaded.m_childFrameStates.GetSize(), 1);
        EXPECT_EQ(static_cast<COXChildFrameState*>(loaded.m_childFrameStates[0])->m_sDocPath,
                  CString(log.c_str()));
    }
}

TEST_F(WorkspaceTest, RegistryValueLoadsBackEqualAndNeedsACompany) {
    OpenAt(folder.Write("a.log", "x\n"), RECT{0, 0, 300, 200});
    COXWorkspaceState state;
    ASSERT_TRUE(state.StoreToRegistry());
    CByteArray stored, written;
    state.StoreToByteArray(stored);
    ASSERT_TRUE(state.ReadWriteRegistryBlob(FALSE, "Main", "VeltrinEx", "WorkApp", HKEY_CURRENT_USER, written));
    EXPECT_EQ(Bytes(written), Bytes(stored));
    COXWorkspaceState loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry("Main", nullptr, nullptr, HKEY_CURRENT_USER, FALSE));
    CByteArray again;
    loaded.StoreToByteArray(again);
    EXPECT_EQ(Bytes(again), Bytes(stored));
    EXPECT_FALSE(loaded.LoadFromRegistry("Other", nullptr, nullptr, HKEY_CURRENT_USER, FALSE));
    env.app.m_pszRegistryKey.Empty();
    EXPECT_FALSE(loaded.LoadFromRegistry("Main", nullptr, nullptr, HKEY_CURRENT_USER, FALSE));
    EXPECT_FALSE(state.StoreToRegistry());
}

TEST_F(WorkspaceTest, ApplyingReopensLogsAtTheirPlacesAndRestoresTheMainWindow) {
    std::string first = folder.Write("first.log", "1\n");
    std::string second = folder.Write("Mixed.Log", "2\n");
    std::string emptied = folder.Write("empty.log", "3\n");
    std::string hidden = folder.Write("hidden.log", "4\n");
    OpenAt(hidden, RECT{5, 5, 105, 105});
    env.frame->MDIGetActive()->ShowWindow(SW_HIDE);
    OpenAt(emptied, RECT{0, 0, 100, 100});
    OpenAt(first, RECT{10, 10, 210, 110});
    OpenAt(second, RECT{30, 40, 330, 240});  // on top
    env.frame->ShowWindow(SW_MINIMIZE);
    COXWorkspaceState state;
    state.m_bIncludeBars = FALSE;
    ASSERT_TRUE(state.ComputeState());
    ASSERT_EQ(state.m_childFrameStates.GetSize(), 4);

    CloseAll();
    folder.Write("empty.log", "");
    env.frame->ShowWindow(SW_RESTORE);
    ASSERT_FALSE(state.ApplyState());  // the emptied log is not reopened
    env.Pump();
    EXPECT_FALSE(IsIconic(env.frame->m_hWnd));
    std::vector<CMDIChildWnd*> children = Children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->GetActiveDocument()->GetPathName(), CString(second.c_str()));
    EXPECT_EQ(children[1]->GetActiveDocument()->GetPathName(), CString(first.c_str()));
    EXPECT_EQ(children[2]->GetActiveDocument()->GetPathName(), CString(hidden.c_str()));
    EXPECT_FALSE(children[2]->IsWindowVisible());
    WINDOWPLACEMENT wp{};
    children[0]->GetWindowPlacement(&wp);
    EXPECT_EQ(wp.rcNormalPosition.left, 30);
    EXPECT_EQ(wp.rcNormalPosition.bottom, 240);

    // A document still open gets a second frame, not a second document.
    int documents = env.app.GetOpenDocumentCount();
    EXPECT_TRUE(static_cast<COXChildFrameState*>(state.m_childFrameStates[0])->ApplyState());
    env.Pump();
    EXPECT_EQ(env.app.GetOpenDocumentCount(), documents);
    EXPECT_EQ(Children().size(), 4u);
}

TEST_F(WorkspaceTest, HiddenMainWindowGetsTheStoredShowCommandAtStartUp) {
    env.frame->ShowWindow(SW_MAXIMIZE);
    COXWorkspaceState state;
    state.m_bIncludeBars = state.m_bIncludeChildFrames = FALSE;
    ASSERT_TRUE(state.ComputeState());
    env.frame->ShowWindow(SW_HIDE);
    env.app.m_nCmdShow = SW_SHOWNORMAL;
    state.ApplyState();
    EXPECT_FALSE(env.frame->IsWindowVisible());
    EXPECT_EQ(env.app.m_nCmdShow, SW_SHOWMAXIMIZED);
}

namespace {
// A workspace with a dock state of two bars, a child with two splitter states and two splitter states of
// its own: every kind of object a stored workspace holds.
std::string FullWorkspaceBlob() {
    COXWorkspaceState state;
    auto* bar = new CControlBarInfo;
    bar->m_nBarID = 59392;
    bar->m_bVisible = TRUE;
    auto* dockBar = new CControlBarInfo;
    dockBar->m_nBarID = 59420;
    dockBar->m_bDockBar = TRUE;
    dockBar->m_arrBarID = {0, 59392, 0};
    state.m_pDockState->m_arrBarInfo = {bar, dockBar};
    state.m_pDockState->m_sizeScreen = SIZE{800, 600};
    auto* child = new COXChildFrameState;
    child->m_sDocPath = "/logs/a.log";
    for (int i = 0; i < 2; ++i) {
        auto* row = new COXSplitterColRowState;
        row->m_nIndex = i;
        child->m_pSplitterStates->Add(row);
        state.m_splitterStates.Add(new COXSplitterColRowState);
    }
    state.m_childFrameStates.Add(child);
    CByteArray bytes;
    state.StoreToByteArray(bytes);
    return Bytes(bytes);
}

// Stores one object the way a workspace does and gives its bytes.
std::string ObjectBlob(CObject* object) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(object);
        ar.Close();
    }
    std::string bytes((size_t)file.GetLength(), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

// Reads one object of `cls` from `bytes` as its owner would; false when the load threw.
bool LoadsObject(const std::string& bytes, const CRuntimeClass* cls) {
    std::string copy = bytes;
    CMemFile file(reinterpret_cast<BYTE*>(copy.data()), (UINT)copy.size());
    CArchive ar(&file, CArchive::load);
    try {
        delete ar.ReadOwnedObject(cls);
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}
}  // namespace

// A damaged stored blob never frees an object twice: a reference back to any object read before (the
// array being read, an earlier element, the dock state, a class) at every place in the data, followed by
// the end of the data or by the rest of the blob, and every truncation. Under the sanitizers a second
// delete or a leak fails the run; a load that fails leaves the workspace as it was.
TEST(WorkspaceBlobTest, ReferencesBackAndTruncationsFreeWhatTheLoadMadeOnce) {
    COXChildFrameState child;
    child.m_sDocPath = "/logs/b.log";
    child.m_pSplitterStates->Add(new COXSplitterColRowState);
    child.m_pSplitterStates->Add(new COXSplitterColRowState);
    CDockState dock;
    dock.m_arrBarInfo = {new CControlBarInfo};
    dock.m_arrBarInfo[0]->m_nBarID = 59393;
    dock.m_sizeScreen = SIZE{640, 480};

    std::string workspaceBlob = FullWorkspaceBlob();
    COXWorkspaceState workspace;
    ASSERT_TRUE(Loads(workspace, workspaceBlob));
    ASSERT_EQ(workspace.m_childFrameStates.GetSize(), 1);
    struct Loader {
        const char* name;
        std::string blob;
        std::function<bool(const std::string&)> load;
    };
    auto loadWorkspace = [&](const std::string& bytes) {
        EXPECT_TRUE(Loads(workspace, workspaceBlob));  // a damaged blob that loads may change it
        bool ok = Loads(workspace, bytes);
        if (!ok && workspace.m_childFrameStates.GetSize() == 1) {  // nothing applied
            EXPECT_EQ(workspace.m_childFrameStates.GetSize(), 1);
            EXPECT_EQ(static_cast<COXChildFrameState*>(workspace.m_childFrameStates[0])->m_sDocPath,
                      CString("/logs/a.log"));
            EXPECT_EQ(workspace.m_splitterStates.GetSize(), 2);
            EXPECT_EQ(workspace.m_pDockState->m_arrBarInfo.size(), 2u);
        } else if (!ok) {
            ADD_FAILURE() << "a failed load changed the children";
        }
        return ok;
    };
    std::vector<Loader> loaders = {
        {"workspace", workspaceBlob, loadWorkspace},
        {"child frame", ObjectBlob(&child),
         [](const std::string& b) { return LoadsObject(b, RUNTIME_CLASS(COXChildFrameState)); }},
        {"dock state", ObjectBlob(&dock),
         [](const std::string& b) { return LoadsObject(b, RUNTIME_CLASS(CDockState)); }},
    };
    for (const Loader& l : loaders) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(l.load(l.blob));
        for (size_t cut = 0; cut < l.blob.size(); ++cut)
            EXPECT_FALSE(l.load(l.blob.substr(0, cut))) << "cut at " << cut;
        for (size_t at = 0; at < l.blob.size(); ++at) {
            for (uint16_t index = 1; index <= 16; ++index) {
                std::string head = l.blob.substr(0, at) + U16(index);
                bool loaded = l.load(head);  // the blob's last two bytes are numbers any value fits
                EXPECT_TRUE(!loaded || at + 2 >= l.blob.size())
                    << "reference to " << index << " at " << at << ", then the end";
                l.load(head + l.blob.substr(std::min(at + 2, l.blob.size())));
                l.load(head + l.blob.substr(at));
            }
        }
    }
}

// The fault as it was found: an element of the child's stored splitter array (of two) that refers back
// to the array itself, to the child being read or to the dock state, followed by the end of the data.
TEST(WorkspaceBlobTest, AnArrayElementReferringBackThenTheEndIsRefused) {
    std::string blob = FullWorkspaceBlob();
    size_t child = blob.find(NewClass("COXChildFrameState", 1));
    ASSERT_NE(child, std::string::npos);
    size_t array = blob.find(U16(0x8003) + U16(2), child);  // a CObArray of two
    ASSERT_NE(array, std::string::npos);
    // Indexes: 1 CDockState, 2 the dock state, 3 CObArray, 4 the child array, 5 COXChildFrameState,
    // 6 the child, 7 its splitter array.
    for (uint16_t index : {7, 6, 2}) {
        std::string damaged = blob.substr(0, array + 4) + U16(index);
        COXWorkspaceState state;
        EXPECT_FALSE(Loads(state, damaged)) << index;
        EXPECT_EQ(state.m_childFrameStates.GetSize(), 0);
    }
}

// Windows reopened by a state come back in the order they were made in (the order of their tabs and of
// the Window menu), stacked as they were, with the top one active; the order travels after the rest of
// the blob, so that a blob without it (an older one) still loads and reopens the top window last.
TEST_F(WorkspaceTest, ReopenedWindowsKeepTheirOrderAndTheTopOneIsActive) {
    const std::string paths[] = {folder.Write("a.log", "a\n"), folder.Write("b.log", "b\n"),
                                 folder.Write("c.log", "c\n")};
    for (int i = 0; i < 3; ++i)
        OpenAt(paths[i], RECT{10 * i, 10 * i, 200 + 10 * i, 150 + 10 * i});
    CMDIChildWnd* b = nullptr;
    for (CMDIChildWnd* c : Children())
        if (c->GetActiveDocument()->GetPathName() == CString(paths[1].c_str()))
            b = c;
    ASSERT_NE(b, nullptr);
    env.frame->MDIActivate(b);  // stacked b, c, a
    env.Pump();
    COXWorkspaceState state;
    state.m_bIncludeBars = FALSE;
    ASSERT_TRUE(state.ComputeState());
    CByteArray stored;
    state.StoreToByteArray(stored);
    const std::string withOrder = Bytes(stored);
    // The blob as a reader that knows only the rest reads it: the order is a tail of 4 + 4 + 3 x 4 bytes.
    const std::string older = withOrder.substr(0, withOrder.size() - 20);
    ASSERT_EQ(withOrder.substr(older.size(), 8), U32(COXWorkspaceState::kTabOrderTag) + U32(3));

    auto madeOrder = [this] {
        std::vector<std::pair<LONG_PTR, std::string>> made;  // by the client's id: the order made in
        for (CMDIChildWnd* c : Children())
            made.emplace_back(GetWindowLongPtr(c->m_hWnd, GWLP_ID),
                              (const char*)c->GetActiveDocument()->GetPathName());
        std::sort(made.begin(), made.end());
        std::vector<std::string> out;
        for (auto& m : made)
            out.push_back(m.second);
        return out;
    };
    auto stacked = [this] {
        std::vector<std::string> out;
        for (CMDIChildWnd* c : Children())
            out.push_back((const char*)c->GetActiveDocument()->GetPathName());
        return out;
    };
    struct Case {
        const char* name;
        const std::string* blob;
        std::vector<std::string> made;
    } const cases[] = {{"with the order", &withOrder, {paths[0], paths[1], paths[2]}},
                       {"an older blob", &older, {paths[0], paths[2], paths[1]}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseAll();
        COXWorkspaceState loaded;
        ASSERT_TRUE(Loads(loaded, *c.blob));
        loaded.m_bIncludeMainWindow = loaded.m_bIncludeBars = FALSE;
        ASSERT_TRUE(loaded.ApplyState());
        env.Pump();
        EXPECT_EQ(madeOrder(), c.made);
        EXPECT_EQ(stacked(), (std::vector<std::string>{paths[1], paths[2], paths[0]}));
        CMDIChildWnd* active = env.frame->MDIGetActive();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->GetActiveDocument()->GetPathName(), CString(paths[1].c_str()));
    }
    // A tail that ends early or names a window twice is a damaged blob: refused, nothing changed.
    COXWorkspaceState loaded;
    for (const std::string& bad : {withOrder.substr(0, withOrder.size() - 2), older + U32(COXWorkspaceState::kTabOrderTag) + U32(3) + U32(0) + U32(0) + U32(1)})
        EXPECT_FALSE(Loads(loaded, bad));
}

// The tab places of MDI windows floating bars travel in a second tail, after the windows' order: a blob
// with it loads them back, one without it (an older one) loads without them, and either tail may come
// alone. A damaged tail is refused.
TEST_F(WorkspaceTest, TheFloatingWindowsTabPlacesTravelInATailOfTheirOwn) {
    OpenAt(folder.Write("a.log", "a\n"), RECT{0, 0, 200, 150});
    COXWorkspaceState state;
    state.m_bIncludeBars = FALSE;
    ASSERT_TRUE(state.ComputeState());
    CByteArray stored;
    state.StoreToByteArray(stored);
    const std::string older = Bytes(stored);
    const std::string tail = U32(COXWorkspaceState::kFloatTabTag) + U32(2) + U32(59420) + U32(1) + U32(59421) + U32(0);
    ASSERT_EQ(older.substr(older.size() - 12, 8), U32(COXWorkspaceState::kTabOrderTag) + U32(1));
    state.m_floatTabPlaces = {{59420u, 1}, {59421u, 0}};
    state.StoreToByteArray(stored);
    ASSERT_EQ(Bytes(stored), older + tail);
    const std::string noOrder = older.substr(0, older.size() - 12);

    const std::vector<std::pair<uint32_t, int32_t>> places{{59420u, 1}, {59421u, 0}};
    struct Case {
        const char* name;
        std::string blob;
        bool withOrder;
        std::vector<std::pair<uint32_t, int32_t>> places;
    } const cases[] = {{"both tails", older + tail, true, places},
                       {"an older blob", older, true, {}},
                       {"the places alone", noOrder + tail, false, places}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COXWorkspaceState loaded;
        ASSERT_TRUE(Loads(loaded, c.blob));
        EXPECT_EQ(loaded.m_childTabOrder.size(), c.withOrder ? 1u : 0u);
        EXPECT_EQ(loaded.m_floatTabPlaces, c.places);
        EXPECT_EQ(loaded.m_childFrameStates.GetSize(), 1);
    }
    COXWorkspaceState loaded;
    const std::string bad[] = {older + tail.substr(0, tail.size() - 2),
                               older + U32(COXWorkspaceState::kFloatTabTag) + U32(0),
                               older + U32(COXWorkspaceState::kFloatTabTag) + U32(1) + U32(59420) + U32((uint32_t)-1),
                               older + U32(COXWorkspaceState::kFloatTabTag) + U32(0x7FFFFFFF)};
    for (const std::string& b : bad)
        EXPECT_FALSE(Loads(loaded, b)) << b.size();
}

}  // namespace ox_workspace_state_test

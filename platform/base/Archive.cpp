/*
 * Implements a buffered binary archive that stores or loads little-endian scalars, length-prefixed
 * strings, counts and graphs of objects with back-references. Storing appends to m_buffer and
 * passes it to the file once it reaches m_bufferSize; loading refills m_buffer from the file in
 * chunks of that size. Classes and objects share one run of indexes: when storing, m_stored maps
 * each class or object pointer to its index; when loading, m_loaded holds one entry per index in
 * the same order, with cls set for a class and object set for an object. m_slotOf finds an
 * object's entry again, so that IsMadeSince and IsMadeBy can check where and under which parent it
 * was made. ReadObject hands a class's stored schema to the object's Serialize through
 * GetObjectSchema.
 */
#include "platform/base/Archive.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {
// A null object pointer is written as tag 0, which reads back through entry 0 of m_loaded.
const WORD kNullTag = 0x0000;
// Marks a class seen for the first time; its schema, name length and name follow.
const WORD kNewClassTag = 0xFFFF;
// In a 16-bit tag the top bit marks a class reference and the low 15 bits hold the index, so class
// index 5 is written as 0x8005.
const WORD kClassTag = 0x8000;
// In a 32-bit tag the top bit marks a class reference.
const DWORD kBigClassTag = 0x80000000;
// This 16-bit value means a 32-bit tag follows; it is used for every index from 0x7FFF up, so
// object index 40000 is written as 0x7FFF and then 40000.
const WORD kBigObjectTag = 0x7FFF;
// Longer strings are read in pieces, so a damaged length costs no more memory than the data there is.
const UINT kReadPiece = 1 << 16;

// Builds the value from the lowest byte first, whatever the host byte order; bytes 0x34, 0x12 read
// as a WORD give 0x1234.
template <class T>
T FromLittleEndian(const BYTE* p) {
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= (uint64_t)p[i] << (8 * i);
    return (T)v;
}

template <class T>
void ToLittleEndian(T value, BYTE* p) {
    uint64_t v = (uint64_t)value;
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = (BYTE)(v >> (8 * i));
}
}  // namespace

// The buffer is never smaller than 128 bytes; the empty first entry of m_loaded is what tag 0
// resolves to, so it reads as a null object.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*)
    : m_file(file), m_mode(mode), m_bufferSize((size_t)std::max(bufferSize, 128)) {
    m_loaded.push_back(Loaded{});
}

// Pending stored bytes are written unless the archive is closed, has no file or was opened with
// bNoFlushOnDelete; exceptions are swallowed because they must not leave a destructor.
CArchive::~CArchive() {
    if (m_closed || !m_file)
        return;
    if (IsStoring() && !(m_mode & bNoFlushOnDelete)) {
        try {
            Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
}

void CArchive::Throw(int cause) const {
    AfxThrowArchiveException(cause, m_file ? m_file->GetFilePath().GetString() : nullptr);
}

void CArchive::CheckStoring() {
    if (!IsStoring())
        Throw(CArchiveException::readOnly);
}

void CArchive::CheckLoading() {
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
}

// The buffer is swapped out before writing, so m_buffer is empty afterwards even if the file write
// throws.
void CArchive::Flush() {
    if (IsStoring() && !m_buffer.empty() && m_file) {
        std::vector<BYTE> out;
        out.swap(m_buffer);
        m_file->Write(out.data(), (UINT)out.size());
        m_file->Flush();
    }
}

// After Close, Read gets no more bytes from the file and returns only what is still buffered.
void CArchive::Close() {
    if (m_closed)
        return;
    Flush();
    m_closed = true;
    m_buffer.clear();
}

// Drops unflushed bytes instead of writing them.
void CArchive::Abort() {
    m_closed = true;
    m_buffer.clear();
}

// Copies from the buffer and refills it with up to m_bufferSize bytes each time it runs dry; with
// a buffer of 128 and count 200 it copies 128 bytes, refills, then copies 72. It returns less than
// count only when a refill yields no bytes.
UINT CArchive::Read(void* buffer, UINT count) {
    CheckLoading();
    BYTE* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (m_readPos == m_buffer.size()) {
            m_buffer.resize(m_bufferSize);
            UINT n = m_closed || !m_file ? 0 : m_file->Read(m_buffer.data(), (UINT)m_bufferSize);
            m_buffer.resize(n);
            m_readPos = 0;
            if (n == 0)
                break;
        }
        UINT n = std::min<UINT>(count - done, (UINT)(m_buffer.size() - m_readPos));
        std::memcpy(out + done, m_buffer.data() + m_readPos, n);
        m_readPos += n;
        done += n;
    }
    return done;
}

// Unread buffered bytes plus what the file holds past its position; (ULONGLONG)-1 when the file
// cannot report its length or position.
ULONGLONG CArchive::GetBytesLeft() const {
    ULONGLONG ahead = m_buffer.size() - m_readPos;
    if (!IsLoading() || m_closed || !m_file)
        return ahead;
    try {
        ULONGLONG length = m_file->GetLength(), position = m_file->GetPosition();
        return ahead + (length > position ? length - position : 0);
    } catch (CException* e) {
        e->Delete();
        return (ULONGLONG)-1;
    }
}

void CArchive::ReadExact(void* buffer, UINT count) {
    if (Read(buffer, count) != count)
        Throw(CArchiveException::endOfFile);
}

// A single large Write is appended whole and then flushed in one file write.
void CArchive::Write(const void* buffer, UINT count) {
    CheckStoring();
    const BYTE* in = static_cast<const BYTE*>(buffer);
    m_buffer.insert(m_buffer.end(), in, in + count);
    if (m_buffer.size() >= m_bufferSize)
        Flush();
}

// Each unsigned type is written and read as its little-endian bytes; the signed overloads below
// reuse these through casts.
#define ARCHIVE_SCALAR(T)                  \
    CArchive& CArchive::operator<<(T v) {  \
        BYTE bytes[sizeof(T)];             \
        ToLittleEndian<T>(v, bytes);       \
        Write(bytes, sizeof bytes);        \
        return *this;                      \
    }                                      \
    CArchive& CArchive::operator>>(T& v) { \
        BYTE bytes[sizeof(T)];             \
        ReadExact(bytes, sizeof bytes);    \
        v = FromLittleEndian<T>(bytes);    \
        return *this;                      \
    }
ARCHIVE_SCALAR(BYTE)
ARCHIVE_SCALAR(WORD)
ARCHIVE_SCALAR(uint32_t)
ARCHIVE_SCALAR(uint64_t)
#undef ARCHIVE_SCALAR

CArchive& CArchive::operator>>(char& v) {
    BYTE b;
    *this >> b;
    v = (char)b;
    return *this;
}
CArchive& CArchive::operator>>(short& v) {
    WORD w;
    *this >> w;
    v = (short)w;
    return *this;
}
CArchive& CArchive::operator>>(int32_t& v) {
    uint32_t d;
    *this >> d;
    v = (int32_t)d;
    return *this;
}
CArchive& CArchive::operator>>(int64_t& v) {
    uint64_t q;
    *this >> q;
    v = (int64_t)q;
    return *this;
}
// The IEEE bit pattern is stored unchanged as a 32-bit integer.
CArchive& CArchive::operator<<(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return *this << bits;
}
CArchive& CArchive::operator>>(float& v) {
    uint32_t bits;
    *this >> bits;
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}
CArchive& CArchive::operator<<(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return *this << bits;
}
CArchive& CArchive::operator>>(double& v) {
    uint64_t bits;
    *this >> bits;
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

// The length prefix is one byte under 255; else 0xFF and a WORD under 0xFFFE; else 0xFF, 0xFFFF
// and a DWORD. A string of 255 characters is written as FF, then FF 00, then its bytes.
CArchive& CArchive::operator<<(const CString& v) {
    CheckStoring();
    size_t n = v.str().size();
    if (n < 0xFF) {
        *this << (BYTE)n;
    } else if (n < 0xFFFE) {
        *this << (BYTE)0xFF << (WORD)n;
    } else {
        if (n > 0xFFFFFFFFu)
            Throw(CArchiveException::genericException);
        *this << (BYTE)0xFF << (WORD)0xFFFF << (uint32_t)n;
    }
    Write(v.str().data(), (UINT)n);
    return *this;
}

// The text grows in pieces of at most 64 KiB, so a length of 150000 is read as 65536, 65536 and
// 18928 bytes, and a bad length fails at end of file without first allocating it all.
CArchive& CArchive::operator>>(CString& v) {
    BYTE b;
    *this >> b;
    uint32_t n = b;
    if (b == 0xFF) {
        WORD w;
        *this >> w;
        n = w;
        if (w == 0xFFFE)
            Throw(CArchiveException::genericException);  // a wide-character string: never written here
        if (w == 0xFFFF)
            *this >> n;
    }
    std::string text;
    while (text.size() < n) {
        size_t old = text.size();
        UINT piece = std::min<UINT>(kReadPiece, (UINT)(n - old));
        text.resize(old + piece);
        ReadExact(&text[old], piece);
    }
    v = CString(std::move(text));
    return *this;
}

// Under 0xFFFF a count is one WORD; otherwise 0xFFFF then a DWORD, so 70000 is written as FF FF
// followed by 70000.
void CArchive::WriteCount(DWORD_PTR count) {
    if (count < 0xFFFF) {
        *this << (WORD)count;
    } else {
        if (count > 0xFFFFFFFFu)
            Throw(CArchiveException::genericException);
        *this << (WORD)0xFFFF << (uint32_t)count;
    }
}

DWORD_PTR CArchive::ReadCount() {
    WORD w;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    uint32_t d;
    *this >> d;
    return d;
}

// Returns the schema set by ReadObject for the object now being serialized once; later calls get
// (UINT)-1 until the next object is read.
UINT CArchive::GetObjectSchema() {
    UINT schema = m_objectSchema;
    m_objectSchema = (UINT)-1;
    return schema;
}

void CArchive::WriteTag(DWORD index, bool isClass) {
    if (index < kBigObjectTag) {
        *this << (WORD)(isClass ? (kClassTag | index) : index);
    } else {
        *this << kBigObjectTag << (uint32_t)(isClass ? (kBigClassTag | index) : index);
    }
}

// Moves the class bit of a 16-bit tag from bit 15 to bit 31, so 0x8005 and the 32-bit form of
// class 5 both decode to 0x80000005.
DWORD CArchive::ReadTag() {
    WORD w;
    *this >> w;
    if (w == kNewClassTag)
        return kNewClassTag;
    if (w == kBigObjectTag) {
        uint32_t d;
        *this >> d;
        return d;
    }
    return ((DWORD)(w & kClassTag) << 16) | (w & ~kClassTag);
}

void CArchive::WriteClass(const CRuntimeClass* cls) {
    CheckStoring();
    // Only a class that can be created again can be stored.
    if (!cls || cls->m_wSchema == 0xFFFF || !cls->m_pfnCreateObject)
        Throw(CArchiveException::badClass);
    auto it = m_stored.find(cls);
    if (it != m_stored.end()) {
        WriteTag(it->second, true);
        return;
    }
    // The schema is written without VERSIONABLE_SCHEMA and the name is cut at 0xFFFF bytes; the
    // class then takes the next index, and later uses of it write only a class reference.
    WORD length = (WORD)std::min<size_t>(std::strlen(cls->m_lpszClassName), 0xFFFF);
    *this << kNewClassTag << (WORD)(cls->m_wSchema & ~VERSIONABLE_SCHEMA) << length;
    Write(cls->m_lpszClassName, length);
    m_stored[cls] = m_mapCount++;
}

// A name with an embedded NUL, an unknown class or one that cannot be created is badClass; a
// schema that differs is badSchema unless the class is versionable. The new entry keeps the stored
// schema for later references.
const CRuntimeClass* CArchive::LoadNewClass(const CRuntimeClass* requested, UINT* schema) {
    WORD storedSchema, length;
    *this >> storedSchema >> length;
    std::string name(length, '\0');
    ReadExact(name.data(), length);
    const CRuntimeClass* cls = CRuntimeClass::FromName(name.c_str());
    if (!cls || name.size() != std::strlen(name.c_str()) || cls->m_wSchema == 0xFFFF ||
        !cls->m_pfnCreateObject)
        Throw(CArchiveException::badClass);
    if ((cls->m_wSchema & ~VERSIONABLE_SCHEMA) != storedSchema && !(cls->m_wSchema & VERSIONABLE_SCHEMA))
        Throw(CArchiveException::badSchema);
    if (requested && !cls->IsDerivedFrom(requested))
        Throw(CArchiveException::badClass);
    m_loaded.push_back(Loaded{cls, nullptr, storedSchema});
    ++m_mapCount;
    if (schema)
        *schema = storedSchema;
    return cls;
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema) {
    CheckLoading();
    DWORD tag = ReadTag();
    if (tag == kNewClassTag)
        return LoadNewClass(requested, schema);
    DWORD index = tag & ~kBigClassTag;
    // A tag without the class bit, or an index whose entry holds an object, cannot name a class.
    if (!(tag & kBigClassTag) || index >= m_loaded.size() || !m_loaded[index].cls)
        Throw(CArchiveException::badIndex);
    const Loaded& entry = m_loaded[index];
    if (requested && !entry.cls->IsDerivedFrom(requested))
        Throw(CArchiveException::badClass);
    if (schema)
        *schema = entry.schema;
    return entry.cls;
}

// Writes 0 for null, a reference for an object stored before, or else its class, then its new
// index, then its body.
void CArchive::WriteObject(const CObject* object) {
    CheckStoring();
    if (!object) {
        *this << kNullTag;
        return;
    }
    auto it = m_stored.find(object);
    if (it != m_stored.end()) {
        WriteTag(it->second, false);
        return;
    }
    WriteClass(object->GetRuntimeClass());
    // Indexed before its body, so the body may refer back to the object.
    m_stored[object] = m_mapCount++;
    const_cast<CObject*>(object)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested) {
    CheckLoading();
    DWORD tag = ReadTag();
    if (tag != kNewClassTag && !(tag & kBigClassTag)) {
        // A null or an object read before.
        if (tag >= m_loaded.size() || m_loaded[tag].cls)
            Throw(CArchiveException::badIndex);
        // An object from a load that failed is cleared from its entry, so a later reference to it
        // reads as null.
        CObject* object = m_loaded[tag].object;
        if (object && requested && !object->IsKindOf(requested))
            Throw(CArchiveException::badClass);
        return object;
    }
    const CRuntimeClass* cls;
    UINT schema;
    if (tag == kNewClassTag) {
        cls = LoadNewClass(requested, &schema);
    } else {
        DWORD index = tag & ~kBigClassTag;
        if (index >= m_loaded.size() || !m_loaded[index].cls)
            Throw(CArchiveException::badIndex);
        cls = m_loaded[index].cls;
        schema = m_loaded[index].schema;
        if (requested && !cls->IsDerivedFrom(requested))
            Throw(CArchiveException::badClass);
    }
    // The unique_ptr deletes the new object if its body throws.
    std::unique_ptr<CObject> object(cls->CreateObject());
    if (!object)
        AfxThrowMemoryException();
    size_t slot = m_loaded.size();
    // Entered before Serialize so the body may refer back to it; the value of GetLoadingObject()
    // at this point becomes its parent.
    m_loaded.push_back(Loaded{nullptr, object.get(), 0, GetLoadingObject()});
    m_slotOf[object.get()] = slot;
    ++m_mapCount;
    // The schema and m_reading are saved and restored around the body, so nested reads do not
    // change them for the enclosing object.
    UINT saved = m_objectSchema;
    m_objectSchema = schema;
    m_reading.push_back(object.get());
    try {
        object->Serialize(*this);
    } catch (...) {
        // The object dies with the failed load, and so does everything its body made (freed by the
        // readers that held it): nothing may refer to any of them afterwards.
        for (size_t i = slot; i < m_loaded.size(); ++i) {
            if (m_loaded[i].object)
                m_slotOf.erase(m_loaded[i].object);
            m_loaded[i].object = nullptr;
        }
        m_reading.pop_back();
        m_objectSchema = saved;
        throw;
    }
    m_reading.pop_back();
    m_objectSchema = saved;
    return object.release();
}

// Accepts only an object made during this call; a reference to an object made earlier throws
// badIndex.
CObject* CArchive::ReadOwnedObject(const CRuntimeClass* requested) {
    size_t mark = GetLoadMark();
    CObject* object = ReadObject(requested);
    if (object && !IsMadeSince(object, mark))
        Throw(CArchiveException::badIndex);
    return object;
}

// FALSE for an object never loaded here or cleared by a failed load.
BOOL CArchive::IsMadeSince(const CObject* object, size_t mark) const {
    auto it = m_slotOf.find(object);
    return it != m_slotOf.end() && it->second >= mark;
}

BOOL CArchive::IsMadeBy(const CObject* object, const CObject* parent) const {
    auto it = m_slotOf.find(object);
    return it != m_slotOf.end() && m_loaded[it->second].parent == parent;
}

CArchive& operator<<(CArchive& ar, const CObject* object) {
    ar.WriteObject(object);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& object) {
    object = ar.ReadObject(RUNTIME_CLASS(CObject));
    return ar;
}

// Deletes each distinct non-null pointer once, so an object listed twice is not deleted twice.
void DeleteLoadedObjects(std::vector<CObject*>& objects) {
    std::unordered_set<CObject*> seen;
    for (CObject* o : objects)
        if (o && seen.insert(o).second)
            delete o;
    objects.clear();
}

// A CTime is stored as a signed 64-bit count of seconds.
CArchive& operator<<(CArchive& ar, const CTime& time) {
    return ar << (int64_t)time.GetTime();
}

CArchive& operator>>(CArchive& ar, CTime& time) {
    int64_t value = 0;
    ar >> value;
    time = CTime((time_t)value);
    return ar;
}

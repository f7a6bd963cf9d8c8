/*
 * Wraps COM IDispatch objects behind AutomationObject. create turns a programmatic identifier into
 * a class ID and makes an instance. Each call looks up the member's dispatch ID by name, converts
 * the Qt arguments to VARIANTs in reverse order, invokes the member as a method or a property get,
 * and converts the answer back. Every failed HRESULT goes through throwFailure, which turns it
 * into a RuntimeError with a runtime-style number and description. COM is initialised once per
 * thread before the first object is made there, and each DispatchObject owns one reference, which
 * it releases when destroyed.
 */
#include "axautomation.h"

#include "runtimeerror.h"

#include <vector>

#include <windows.h>
#include <oleauto.h>

namespace {

// 438 and 440 are the runtime's "Object doesn't support this property or method" and "Automation
// error".
constexpr int NoSuchMember = 438;
constexpr int AutomationError = 440;

// A null BSTR gives an empty QString. The length comes from SysStringLen, so an embedded null does
// not cut the text short.
QString fromBstr(BSTR text)
{
    return text ? QString::fromWCharArray(text, int(SysStringLen(text))) : QString();
}

// Never returns. For DISP_E_EXCEPTION with exception info it reports the object's own error. It
// runs any deferred fill-in first, then frees the three strings, then throws wCode when it is set.
// Otherwise it recurses once on scode.
[[noreturn]] void throwFailure(HRESULT result, const EXCEPINFO *info = nullptr)
{
    if (result == DISP_E_EXCEPTION && info) {
        // The strings are freed through this copy; invoke discards its EXCEPINFO once the throw
        // leaves it.
        EXCEPINFO filled = *info;
        if (filled.pfnDeferredFillIn)
            filled.pfnDeferredFillIn(&filled);
        const QString description = fromBstr(filled.bstrDescription);
        // A nonzero scode wins over wCode; scode 0 with wCode 1001 gives 1001.
        const HRESULT code = filled.scode != 0 ? filled.scode : HRESULT(filled.wCode);
        SysFreeString(filled.bstrDescription);
        SysFreeString(filled.bstrSource);
        SysFreeString(filled.bstrHelpFile);
        if (filled.wCode != 0)
            throw RuntimeError(filled.wCode, description.isEmpty() ? QStringLiteral("Automation error") : description);
        // No info is passed here, so the recursion cannot come back into this branch. An scode
        // that is itself DISP_E_EXCEPTION becomes E_FAIL, which ends in the generic 440 branch.
        throwFailure(code == DISP_E_EXCEPTION ? E_FAIL : code);
    }
    if (result == DISP_E_MEMBERNOTFOUND || result == DISP_E_UNKNOWNNAME)
        throw RuntimeError(NoSuchMember, QStringLiteral("Object doesn't support this property or method"));
    // A control's own error number travels in the low word (FACILITY_CONTROL), as the runtime reads it.
    if (HRESULT_FACILITY(result) == FACILITY_CONTROL && HRESULT_CODE(result) != 0) {
        // A FACILITY_CONTROL HRESULT whose low word is 1004 is thrown as error 1004, with that
        // number's standard description, or "Automation error" when that description is empty.
        const int number = HRESULT_CODE(result);
        const QString standard = RuntimeError::standardDescription(number);
        throw RuntimeError(number, standard.isEmpty() ? QStringLiteral("Automation error") : standard);
    }
    // Anything else keeps the whole HRESULT visible as eight hex digits; E_FAIL, for example,
    // reads "Automation error 0x80004005".
    throw RuntimeError(AutomationError,
                       QStringLiteral("Automation error 0x%1").arg(quint32(result), 8, 16, QLatin1Char('0')));
}

// A VARIANT that frees what it holds.
struct Variant : VARIANT
{
    // VariantClear releases a BSTR or an interface the variant holds. A pointer kept beyond the
    // Variant's life therefore needs its own reference (see object()).
    Variant() { VariantInit(this); }
    ~Variant() { VariantClear(this); }
    // A copy would clear the same contents a second time, so copying is ruled out.
    Variant(const Variant &) = delete;
    Variant &operator=(const Variant &) = delete;
};

// Booleans and 32-bit and 64-bit integers map to their VARIANT types, doubles to VT_R8, and
// anything else is sent as a BSTR of its string form. That BSTR belongs to `out` and is freed when
// the holding Variant is cleared.
void toVariant(const QVariant &value, VARIANT &out)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        out.vt = VT_BOOL;
        out.boolVal = value.toBool() ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
        out.vt = VT_I4;
        out.lVal = value.toInt();
        break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        out.vt = VT_I8;
        out.llVal = value.toLongLong();
        break;
    case QMetaType::Double:
        out.vt = VT_R8;
        out.dblVal = value.toDouble();
        break;
    default: {
        const std::wstring text = value.toString().toStdWString();
        out.vt = VT_BSTR;
        out.bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
        break;
    }
    }
}

// Null, bool, string and floating values are read directly. Every other type is coerced to a
// 64-bit integer, and a value that cannot be coerced comes back as an invalid QVariant.
QVariant fromVariant(const VARIANT &value)
{
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return {};
    case VT_BOOL:
        return value.boolVal != VARIANT_FALSE;
    case VT_BSTR:
        return fromBstr(value.bstrVal);
    case VT_R4:
    // VT_R4 is widened through VariantChangeType because reading dblVal would misread a four-byte
    // float.
    case VT_R8: {
        Variant converted;
        if (SUCCEEDED(VariantChangeType(&converted, const_cast<VARIANT *>(&value), 0, VT_R8)))
            return converted.dblVal;
        return {};
    }
    default: {
        Variant converted;
        if (SUCCEEDED(VariantChangeType(&converted, const_cast<VARIANT *>(&value), 0, VT_I8)))
            return qlonglong(converted.llVal);
        return {};
    }
    }
}

class DispatchObject : public AutomationObject
{
public:
    // Takes over one reference the caller already holds; the destructor releases it.
    explicit DispatchObject(IDispatch *object)
        : m_object(object)
    {
    }
    // m_object is never null: create and object() both check the pointer before they construct.
    ~DispatchObject() override { m_object->Release(); }
    DispatchObject(const DispatchObject &) = delete;
    DispatchObject &operator=(const DispatchObject &) = delete;

    QVariant call(const QString &method, const QVariantList &args) override
    {
        Variant result;
        invoke(method, args, result);
        return fromVariant(result);
    }

    std::unique_ptr<AutomationObject> object(const QString &method) override
    {
        Variant result;
        invoke(method, {}, result);
        // An answer that is not an object, or is a null one, gives null instead of an error.
        if (result.vt != VT_DISPATCH || !result.pdispVal)
            return nullptr;
        // The added reference belongs to the new wrapper. The one in result is released when
        // result is cleared at the end of this scope.
        result.pdispVal->AddRef();
        return std::make_unique<DispatchObject>(result.pdispVal);
    }

private:
    // Asking for method or property get in one Invoke lets a script-style name reach either kind
    // of member.
    void invoke(const QString &method, const QVariantList &args, VARIANT &result)
    {
        std::wstring name = method.toStdWString();
        LPOLESTR names[] = {name.data()};
        DISPID member = 0;
        // An unknown name fails here with DISP_E_UNKNOWNNAME, which throwFailure reports as error
        // 438.
        const HRESULT found = m_object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
        if (FAILED(found))
            throwFailure(found);
        // COM takes the arguments last first.
        std::vector<Variant> values(size_t(args.size()));
        for (qsizetype i = 0; i < args.size(); ++i)
            toVariant(args.at(i), values[size_t(args.size() - 1 - i)]);
        // plain holds shallow copies. values still owns the BSTRs and frees them after Invoke
        // returns or throws.
        std::vector<VARIANTARG> plain(values.begin(), values.end());
        DISPPARAMS params{plain.empty() ? nullptr : plain.data(), nullptr, UINT(plain.size()), 0};
        // Zero-initialised, so throwFailure sees null strings and no deferred fill-in unless
        // Invoke filled them.
        EXCEPINFO info{};
        UINT badArgument = 0;
        const HRESULT done = m_object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT,
                                              DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &result, &info,
                                              &badArgument);
        if (FAILED(done))
            throwFailure(done, &info);
    }

    IDispatch *m_object;
};

// COM for this thread, once; a thread that has it already in another model keeps that.
void initializeCom()
{
    // thread_local runs the call once per thread. Its result is not checked, and nothing here
    // uninitialises COM again.
    thread_local const HRESULT initialized = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Q_UNUSED(initialized);
}

} // namespace

std::unique_ptr<AutomationObject> AxAutomationProvider::create(const QString &progId)
{
    // Must precede CLSIDFromProgID and CoCreateInstance, which both need COM on this thread.
    initializeCom();
    const std::wstring id = progId.toStdWString();
    CLSID clsid{};
    // An unknown identifier and a failed creation throw the same error 429, so a caller cannot
    // tell the two apart.
    if (FAILED(CLSIDFromProgID(id.c_str(), &clsid)))
        throw RuntimeError(RuntimeError::CannotCreateObject);
    IDispatch *object = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void **>(&object)))
        || !object)
        throw RuntimeError(RuntimeError::CannotCreateObject);
    return std::make_unique<DispatchObject>(object);
}

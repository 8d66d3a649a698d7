/*
 * Checks how a warning travels from the macros to its listeners, and to stderr when there are
 * none. Small probe functions raise warnings from a known namespace, class and line, and the
 * fixture's recorder, itself a listener, shows what arrived. The function name in a message comes
 * from cutting down the compiler's signature text, which has a table of its own.
 */
#include "FoundationTest.h"

#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"

#include <algorithm>

using namespace rask;

using DebugMessageMgrTest = FoundationTest;

namespace foundation_probe {

// Set by RaiseWarning and compared with the recorded line, so the expected number follows when
// this source is edited.
int warningLine = 0;

// The assignment and the macro must share one source line, because both take __LINE__; the
// formatter is switched off to keep them together.
void RaiseWarning()
{
    // clang-format off
    warningLine = __LINE__; DBG_WARN(L"探针 warning", L"author", L"2024-05-01");
    // clang-format on
}

class Checker
{
public:
    // Returns twice a positive value, or -1 with a warning for 0 and below. As a const member it
    // also shows that the class name gets into the message and the qualifier does not.
    int Check(int value) const
    {
        DBG_WARN_AND_RETURN_UNLESS(value > 0, -1, L"value must be positive", L"", L"");
        return value * 2;
    }
};

} // namespace foundation_probe

TEST_F(DebugMessageMgrTest, QualifiedFunctionNameFromPrettySignatures)
{
    struct Case
    {
        const char* pretty;
        const wchar_t* expected;
    };
    // The name must be found among return types with spaces, parentheses that are no parameter
    // list, template arguments and trailing qualifiers. Operators are the awkward ones: the first
    // pair of parentheses in "operator()(int)" belongs to the name.
    const Case cases[] = {
        {"virtual rask::OwnerPtr<rask::IAction> tolv::CmdX::ExecuteCommand(const CommandParameters&)",
         L"tolv::CmdX::ExecuteCommand"},
        {"void {anonymous}::InitCommands()", L"{anonymous}::InitCommands"},
        {"void (anonymous namespace)::InitCommands()", L"(anonymous namespace)::InitCommands"},
        {"int main(int, char**)", L"main"},
        {"tolv::CmdX::CmdX()", L"tolv::CmdX::CmdX"},
        {"virtual tolv::CmdX::~CmdX()", L"tolv::CmdX::~CmdX"},
        {"static void ns::Cls::Make()", L"ns::Cls::Make"},
        {"bool rask::Vector3d::IsZero(double) const", L"rask::Vector3d::IsZero"},
        {"const char* ns::Name()", L"ns::Name"},
        {"const std::wstring& ns::Cls::Text() const &", L"ns::Cls::Text"},
        {"std::map<int, std::__cxx11::basic_string<wchar_t> > ns::Load(const std::vector<int>&)",
         L"ns::Load"},
        {"void ns::Holder<T>::Put(T) [with T = std::map<int, int>]", L"ns::Holder<T>::Put"},
        {"void ns::Pair<A, B>::Swap() [with A = int; B = char]", L"ns::Pair<A, B>::Swap"},
        {"bool ns::Key::operator<(const ns::Key&) const", L"ns::Key::operator<"},
        {"void ns::Functor::operator()(int)", L"ns::Functor::operator()"},
        {"ns::Key::operator bool() const", L"ns::Key::operator bool"},
        {"ns::f()::<lambda(int)>", L"ns::f::<lambda>"},
        {"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, QualifiedFunctionName(c.pretty)) << c.pretty;
    }
    // A null signature gives an empty name, just as an empty one does.
    EXPECT_EQ(L"", QualifiedFunctionName(nullptr));
}

TEST_F(DebugMessageMgrTest, RecorderCapturesTextAndPlaceOfTheWarning)
{
    foundation_probe::RaiseWarning();
    ASSERT_EQ(1u, m_warnings->Messages().size());
    const DebugMessageMgr::Message& m = m_warnings->Messages().front();
    EXPECT_EQ(L"探针 warning", m.text);
    EXPECT_EQ(L"foundation_probe::RaiseWarning", m.function);
    EXPECT_EQ(foundation_probe::warningLine, m.line);
    // Only the end is compared, because the folders in __FILE__ depend on how the compiler was
    // called.
    EXPECT_TRUE(StringUtil::EndWith(m.sourceFile, L"DebugMessageMgrTest.cpp"))
        << StringUtil::ToString(m.sourceFile);
    EXPECT_EQ(L"author", m.author);
    EXPECT_EQ(L"2024-05-01", m.date);
    EXPECT_EQ(1, m_warnings->Count(L"探针 warning"));
    EXPECT_EQ(std::vector<std::wstring>{L"探针 warning"}, m_warnings->Texts());
}

TEST_F(DebugMessageMgrTest, ReturnUnlessWarnsOnlyWhenTheConditionFails)
{
    const foundation_probe::Checker checker;
    EXPECT_EQ(6, checker.Check(3));
    EXPECT_TRUE(m_warnings->Messages().empty());
    // 0 is the boundary: the condition is value > 0, so it already fails here.
    EXPECT_EQ(-1, checker.Check(0));
    ASSERT_EQ(1u, m_warnings->Messages().size());
    EXPECT_EQ(L"foundation_probe::Checker::Check", m_warnings->Messages()[0].function);
}

TEST_F(DebugMessageMgrTest, WithoutListenersAWarningIsOneLineOnStderr)
{
    // Destroying the recorder removes the last listener. m_warnings is null from here on and must
    // not be used in this test.
    m_warnings.reset();
    const std::string output = CaptureStderr(TempPath() / "stderr.txt", [] {
        DebugMessageMgr::ShowDebugWarn(L"src/File.cpp", 12, L"ns::F", L"first\nsecond");
    });
    // The line break inside the text has to become a space, leaving just the one that ends the
    // message.
    EXPECT_EQ(1, std::count(output.begin(), output.end(), '\n')) << output;
    EXPECT_EQ('\n', output.back());
    EXPECT_NE(std::string::npos, output.find("src/File.cpp:12")) << output;
    EXPECT_NE(std::string::npos, output.find("ns::F")) << output;
    EXPECT_NE(std::string::npos, output.find("first second")) << output;
}

TEST_F(DebugMessageMgrTest, ListenerMayRemoveItselfWhileNotified)
{
    int calls = 0;
    // Declared before the lambda, which captures it by reference: the token is known only once
    // AddListener returns, and the lambda reads it later, when called. Having removed itself, the
    // listener leaves no references to these locals behind.
    int token = 0;
    token = DebugMessageMgr::AddListener([&](const DebugMessageMgr::Message&) {
        ++calls;
        DebugMessageMgr::RemoveListener(token);
    });
    DebugMessageMgr::ShowDebugWarn(L"f", 1, L"g", L"one");
    DebugMessageMgr::ShowDebugWarn(L"f", 2, L"g", L"two");
    EXPECT_EQ(1, calls);
    EXPECT_EQ(2u, m_warnings->Messages().size()) << "other listeners still get every warning";
}

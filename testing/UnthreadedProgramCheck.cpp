// Linked into every test program whose build file does not mark it THREADED.
// ThreadSanitizer runs only the THREADED programs, so one that starts a thread
// without the mark would never have its threads checked: this file takes over
// pthread_create (every std::thread and every library thread comes through it),
// notes the first test that started one, and fails the run at its end.
// Sanitizer builds leave it out: their runtimes take over pthread_create themselves.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <mutex>
#include <string>

namespace
{
std::once_flag s_firstStart;
std::atomic<bool> s_started{false};
std::string s_firstStarter;

void NoteThreadStart()
{
    std::call_once(s_firstStart,
                   []
                   {
                       const ::testing::TestInfo* test =
                           ::testing::UnitTest::GetInstance()->current_test_info();
                       s_firstStarter = test != nullptr
                                            ? std::string(test->test_suite_name()) + "." + test->name()
                                            : std::string("code outside any test");
                       s_started.store(true);
                   });
}

class CUnthreadedProgramCheck : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (s_started.load())
        {
            ADD_FAILURE() << s_firstStarter
                          << " started a thread, but this test program is not marked THREADED: add THREADED "
                             "to its project_folder or project_test call, so that ThreadSanitizer runs it.";
        }
    }
};

[[maybe_unused]] ::testing::Environment* const s_check =
    ::testing::AddGlobalTestEnvironment(new CUnthreadedProgramCheck);
} // namespace

extern "C" __attribute__((visibility("default"))) int
pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument)
{
    typedef int (*Create)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create s_create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    NoteThreadStart();
    return s_create(thread, attributes, start, argument);
}

#include <gtest/gtest.h>

#include "framework/global/tests/memlog.h"
#include "framework/interactive/internal/interactiveuriregister.h"

using namespace loom;
using namespace loom::interactive;

TEST(InteractiveUriRegisterTest, LastRegistrationWinsAndLookupsIgnoreParameters)
{
    InteractiveUriRegister reg;
    const Uri progress(std::string("loom://interactive/progress"));
    reg.registerQmlDialogUri(progress, "Loom.Interactive", "ProgressDialog");
    {
        MemLog log;
        reg.registerUri(progress, ContainerMeta(ContainerType::QWidgetDialog, {}, {}, 77));
        EXPECT_TRUE(log.contains("ASSERT FAILED"));
        EXPECT_TRUE(log.contains("URI loom://interactive/progress is already registered. Will be overridden."));
    }
    const ContainerMeta meta = reg.meta(progress);
    EXPECT_EQ(meta.type, ContainerType::QWidgetDialog);
    EXPECT_TRUE(meta.qmlModule.isEmpty());
    EXPECT_TRUE(meta.qmlPath.isEmpty());
    EXPECT_EQ(meta.widgetMetaTypeId, 77);

    reg.registerQmlDialogUri(Uri(std::string("loom://interactive/standard")), "Loom.Interactive", "StandardDialog");
    const UriQuery query(std::string("loom://interactive/standard?title='Hello'"));
    EXPECT_EQ(reg.meta(query.uri()).qmlPath, "StandardDialog");
    // The same path under another scheme is another URI.
    MemLog log;
    EXPECT_EQ(reg.meta(Uri(std::string("marigold://interactive/standard"))).type, ContainerType::Undefined);
    EXPECT_TRUE(log.contains("URI marigold://interactive/standard is not registered"));

    reg.registerPageUri(Uri(std::string("marigold://home")));
    EXPECT_EQ(reg.meta(Uri(std::string("marigold://home"))).type, 1);
    reg.registerUriForQml(Uri(std::string("marigold://project/new")), "Marigold/Project/NewProjectDialog.qml");
    EXPECT_TRUE(reg.meta(Uri(std::string("marigold://project/new"))).qmlModule.isEmpty());
}

TEST(InteractiveUriRegisterTest, UnregisteredUrisWarnAndParentsAnswerQuietly)
{
    auto parent = std::make_shared<InteractiveUriRegister>();
    parent->registerPageUri(Uri(std::string("marigold://home")));
    InteractiveUriRegister child(parent);

    MemLog log;
    EXPECT_EQ(child.meta(Uri(std::string("marigold://home"))).type, ContainerType::PrimaryPage);
    EXPECT_FALSE(log.contains("is not registered"));

    child.unregisterUri(Uri(std::string("loom://nothing")));
    EXPECT_EQ(log.text(), "");

    child.registerQmlDialogUri(Uri(std::string("loom://x/y")), "M", "T");
    child.unregisterUri(Uri(std::string("loom://x/y")));
    const ContainerMeta gone = child.meta(Uri(std::string("loom://x/y")));
    EXPECT_EQ(gone.type, ContainerType::Undefined);
    EXPECT_EQ(gone.widgetMetaTypeId, 0);
    EXPECT_TRUE(log.contains("URI loom://x/y is not registered"));
    EXPECT_EQ(parent->meta(Uri(std::string("marigold://home"))).type, ContainerType::PrimaryPage);
}

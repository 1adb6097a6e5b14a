// A pipe named as a design or an image must never hold the window: it
// reads both only from regular files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "FifoWatchdog.h"
#include "ImageMessages.h"
#include "TreeAppFixture.h"
#include "app/TreeApp.h"
#include "TempFolder.h"

namespace fernwick {
namespace {

using TreeAppFifoTest = WiredAppFixture;

TEST_F(TreeAppFifoTest, StartLoadAndSetTextureRefuseAPipeWithoutWaiting) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string fifo = folder.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // Started on a pipe: the error, then the defaults.
    app.setCommandLine(fifo);
    EXPECT_TRUE(finishesWithoutWaitingOn(fifo, [&] { app.onCreate(); }));
    ASSERT_FALSE(prompts.errors.empty());
    EXPECT_EQ(prompts.errors[0], "Cannot open file: \"" + fifo + "\"");
    EXPECT_EQ(model.appliedParams.treeAge, 1000);

    // Load parameters of a pipe, then of a design whose images are pipes.
    const std::string design = folder.file("oak.tree");
    {
        std::ofstream out(design, std::ios::binary);
        out << fifo << "\r\n" << fifo << "\r\n7\t5\t0.01\t85\t0.3\t1\t0.1\t5\t1.5\t0\t";
        for (int curve = 0; curve < 12; ++curve) out << "2\t\r\n0\t0.5\r\n1\t0.5\r\n\r\n";
    }
    prompts.answers.push_back({true, fifo, 0});
    prompts.answers.push_back({true, design, 0});
    prompts.errors.clear();
    EXPECT_TRUE(finishesWithoutWaitingOn(fifo, [&] {
        app.onCommand(CommandId::LoadParameters);
        app.onCommand(CommandId::LoadParameters);
    }));
    ASSERT_EQ(prompts.errors.size(), 3u);
    EXPECT_EQ(prompts.errors[0], "Cannot open file: \"" + fifo + "\"");
    EXPECT_EQ(prompts.errors[1], cannotReadImage(fifo));
    EXPECT_EQ(prompts.errors[2], cannotReadImage(fifo));
    EXPECT_EQ(model.appliedParams.treeAge, 7);

    // Set texture to a pipe.
    prompts.answers.push_back({true, fifo, 0});
    prompts.errors.clear();
    EXPECT_TRUE(finishesWithoutWaitingOn(fifo, [&] { app.onCommand(CommandId::SetBarkTexture); }));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0], cannotReadImage(fifo));
}

}  // namespace
}  // namespace fernwick

#pragma once

#include "batchchoices.h"
#include "imageprofile.h"
#include "password.h"
#include "productionsettings.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asked for.
struct Options
{
    enum class Action { Convert, RollBack, Help, Version };
    Action action = Action::Convert;

    QStringList inputs; // files, folders, and "-" for the list on standard input
    QString extension = QStringLiteral("pdf");
    bool nulSeparated = false;
    bool multipage = false;
    bool keepPartial = false; // a document with pages the renderer could not draw keeps the rest
    int pageDigits = 3;          // NAME-001.tif
    bool padToPageCount = false; // as many digits as the document's page count has, if more
    bool skipExisting = false;   // a document whose output is complete and newer is not converted again
    double timeLimitMinutes = 0; // 0: the engine's default
    QString pages;               // of each document, "1-3,7,10-"; empty: all
    QString outputFolder; // empty: beside each source
    bool besideSource = false;
    int renderers = 0; // 0: the default
    int shard = 0;     // from 1; 0: the whole list
    int shardCount = 0;
    bool json = false;
    bool quiet = false;
    ImageProfile profile; // the kind of image and its resolution
    bool kindChosen = false;       // --profile given
    bool resolutionChosen = false; // --resolution given
    std::optional<Password> password; // --password-file: tried on every locked document
    // --production DIR: the pages numbered across the batch, stamped, with their text and load
    // files; its folder empty: none. --prefix, --start and --digits give the number; --force,
    // --resume how it begins.
    ProductionSettings production;

    // The choices for the batch core, which checks them.
    BatchChoices choices() const;
};

// The options, or the reason they make no sense (a usage error).
struct ParsedOptions
{
    Options options;
    QString error;
};

// `arguments` without the program's name. Checks everything that can be checked before a file is
// touched, also that the output folder exists.
ParsedOptions ParseOptions(const QStringList &arguments);

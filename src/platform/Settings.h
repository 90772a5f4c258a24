#pragma once
// The program's settings: one optional INI file, every key with a default.
// Tests build a Settings value in code and point every host at their own servers.
#include <QString>

namespace vellumar {

struct Settings {
    // paths/working_folder: where every working file lives.
    QString workingFolder;
    // text/codepage: the code page of the working files; empty means the locale's.
    QString codePage;
    // network/timeout_s
    int networkTimeoutSeconds = 60;

    // services/*
    QString fc2Domain = QStringLiteral("blog.fc2.com");
    QString dtiDomain = QStringLiteral("dtiblog.com");
    QString feedCheckUrl; // empty: the feed check is not configured
    QString feedPingUrl;
    QString yahooBlogSearch = QStringLiteral("http://blog-search.yahoo.co.jp/rss");
    QString amazonEndpoint = QStringLiteral("http://ecs.amazonaws.jp/onca/xml");
    QString rakutenEndpoint = QStringLiteral("http://api.rakuten.co.jp/rws/1.11/rest");
    QString youtubeHome = QStringLiteral("http://jp.youtube.com/");
    QString seesaaAccount = QStringLiteral("https://ssl.seesaa.jp");
    QString seesaaBlog = QStringLiteral("http://blog.seesaa.jp");

    // ids/*
    QString amazonSubscriptionId = QStringLiteral("1KQ7M4RZ8WX2BN6TJ3HD");
    QString amazonAssociateTag = QStringLiteral("4821kqt-22");
    QString rakutenDeveloperId = QStringLiteral("7e2c90d4a1f6b38e5d0c47a9b2e61f08");
    QString rakutenAffiliateId = QStringLiteral("5b17c09a.4e2d86f3.5b17c09c.9f03a7d2");

    // browser/*: empty paths mean "find on PATH" (Debian's chromium binary first).
    QString chromiumPath;
    enum class Headless { Auto, Always };
    Headless headless = Headless::Auto;
    // browser/host_resolver_rules: passed to Chromium as --host-resolver-rules when set
    // (tests keep every page on loopback with it).
    QString hostResolverRules;

    // browser/call_timeout_s: how long one browser command may take (a page stuck in a
    // script fails the run instead of hanging it).
    int browserCallTimeoutSeconds = 180;

    // pauses/*
    int endPauseMs = 10000;
    int seesaaSubmitPauseMs = 40000;

    // ui/language: "ja" (the default) or "en" for the program's own messages.
    QString uiLanguage = QStringLiteral("ja");

    // autopost/*: what a saved row lacks when the auto-poster publishes it.
    bool autopostAmazon = false;
    bool autopostRakuten = false;
    int autopostIntervalSeconds = 0;

    // The defaults, with the working folder set to the per-user data folder.
    static Settings defaults();
    // Reads the settings file; keys missing from it keep their defaults.
    static Settings load(const QString &iniPath = defaultFilePath());
    // $XDG_CONFIG_HOME/vellumar/vellumar.ini
    static QString defaultFilePath();
    // $XDG_DATA_HOME/vellumar
    static QString defaultWorkingFolder();
};

} // namespace vellumar

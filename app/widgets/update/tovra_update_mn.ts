<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>DesktopUpdateButton</name>
    <message>
        <source>Check for updates</source>
        <translation>Шинэчлэлт шалгах</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Шинэчлэх</translation>
    </message>
    <message>
        <source>Could not check for updates. Please try again shortly.</source>
        <translation>Шинэчлэлтийн мэдээлэл авч чадсангүй. Түр хүлээгээд дахин шалгана уу.</translation>
    </message>
    <message>
        <source>You are using the latest version, %1.</source>
        <translation>Та хамгийн сүүлийн %1 хувилбарыг ашиглаж байна.</translation>
    </message>
    <message>
        <source>Tovra VPN %1 is ready. Update to get the latest improvements and fixes.</source>
        <translation>Tovra VPN %1 бэлэн боллоо. Хамгийн сүүлийн сайжруулалт, засваруудыг авахын тулд шинэчлээрэй.</translation>
    </message>
    <message>
        <source>The download link for the new version is not available yet.</source>
        <translation>Шинэ хувилбарын татах холбоос хараахан бэлэн болоогүй байна.</translation>
    </message>
</context>
<context>
    <name>ForceUpdateScreen</name>
    <message>
        <source>Update required</source>
        <translation>Шинэчлэлт шаардлагатай</translation>
    </message>
    <message>
        <source>Your version (%1) is no longer supported. Please update to version %2 to continue.</source>
        <translation>Таны хувилбар (%1) дэмжигдэхээ больсон тул үргэлжлүүлэхийн тулд %2 хувилбар руу шинэчилнэ үү.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Шинэчлэх</translation>
    </message>
    <message>
        <source>Open download page</source>
        <translation>Татах хуудас нээх</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Гарах</translation>
    </message>
</context>
<context>
    <name>NotesCard</name>
    <message>
        <source>What&apos;s new</source>
        <translation>Юу шинэчлэгдсэн бэ</translation>
    </message>
</context>
<context>
    <name>SoftUpdateSheet</name>
    <message>
        <source>New version available</source>
        <translation>Шинэ хувилбар гарлаа</translation>
    </message>
    <message>
        <source>Tovra VPN %1 is ready. Update to get the latest improvements and fixes.</source>
        <translation>Tovra VPN %1 бэлэн боллоо. Хамгийн сүүлийн сайжруулалт, засваруудыг авахын тулд шинэчлээрэй.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Шинэчлэх</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Дараа</translation>
    </message>
</context>
<context>
    <name>WindowsUpdateDialog</name>
    <message>
        <source>Update</source>
        <translation>Шинэчлэх</translation>
    </message>
    <message>
        <source>The update could not be installed. Please try again.</source>
        <translation>Шинэчлэлтийг суулгаж чадсангүй. Дахин оролдоно уу.</translation>
    </message>
    <message>
        <source>TOVRA VPN will reopen automatically after installation.</source>
        <translation>Суулгаж дуусаад TOVRA VPN автоматаар дахин нээгдэнэ.</translation>
    </message>
    <message>
        <source>Downloading the new version…</source>
        <translation>Шинэ хувилбарыг татаж байна…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Хаах</translation>
    </message>
</context>
</TS>

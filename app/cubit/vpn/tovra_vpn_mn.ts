<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>VpnCubit</name>
    <message>
        <source>Failed to connect. Please try again.</source>
        <translation>Холбогдоход алдаа гарлаа. Дахин оролдоно уу.</translation>
    </message>
    <message>
        <source>Please select a server first.</source>
        <translation>Эхлээд сервер сонгоно уу.</translation>
    </message>
    <message>
        <source>No servers available to connect.</source>
        <translation>Холбогдох боломжтой сервер алга.</translation>
    </message>
    <message>
        <source>No VPN access — get an active plan.</source>
        <translation>VPN холбогдох эрхгүй — идэвхтэй багц аваарай.</translation>
    </message>
    <message>
        <source>VPN permission was not granted.</source>
        <translation>VPN ажиллуулах зөвшөөрөл олгогдсонгүй.</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Салгах</translation>
    </message>
    <message>
        <source>Connected to the server, but no internet traffic got through. Try another server.</source>
        <translation>Сервер лүү холбогдсон ч интернет дамжсангүй. Өөр сервер сонгож үзнэ үү.</translation>
    </message>
    <message>
        <source>Only apps set to use the proxy go through the VPN: the network helper (tovra-netd) is not installed.</source>
        <translation>Зөвхөн прокси ашиглахаар тохируулсан програмууд VPN-ээр дамжина: сүлжээний туслах (tovra-netd) суулгаагүй байна.</translation>
    </message>
    <message>
        <source>Only apps set to use the proxy go through the VPN: the network helper refused to route the whole device.</source>
        <translation>Зөвхөн прокси ашиглахаар тохируулсан програмууд VPN-ээр дамжина: сүлжээний туслах бүх төхөөрөмжийн урсгалыг чиглүүлэхээс татгалзлаа.</translation>
    </message>
    <message>
        <source>Only apps set to use the proxy go through the VPN: the network helper stopped and could not route the whole device again.</source>
        <translation>Зөвхөн прокси ашиглахаар тохируулсан програмууд VPN-ээр дамжина: сүлжээний туслах зогсож, бүх төхөөрөмжийн урсгалыг дахин чиглүүлж чадсангүй.</translation>
    </message>
    <message>
        <source>Apps that follow the system proxy settings go through the VPN; others connect directly.</source>
        <translation>Системийн прокси тохиргоог дагадаг аппууд VPN-ээр дамжина; бусад нь шууд холбогдоно.</translation>
    </message>
    <message>
        <source>%1 did not answer, so you were moved to %2.</source>
        <translation>%1 хариу өгсөнгүй тул %2 руу шилжүүллээ.</translation>
    </message>
</context>
</TS>

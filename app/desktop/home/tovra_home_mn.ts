<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>ConnectionStage</name>
    <message>
        <source>Connected</source>
        <translation>Холбогдсон</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Холбогдож байна...</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Холбогдоогүй</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Холболт таслах</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Цуцлах</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Холбогдох</translation>
    </message>
    <message>
        <source>Select a server</source>
        <translation>Сервер сонгоно уу</translation>
    </message>
    <message>
        <source>Only apps set to use the proxy</source>
        <translation>Зөвхөн прокси ашигладаг аппууд</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>Дахин холбогдож байна…</translation>
    </message>
    <message>
        <source>The kill switch still blocks the internet. Connect, or lift the block.</source>
        <translation>Хамгаалалтын унтраалга интернэтийг хаасан хэвээр байна. Холбогдох эсвэл хаалтыг нээнэ үү.</translation>
    </message>
    <message>
        <source>Lift the block</source>
        <translation>Хаалтыг нээх</translation>
    </message>
</context>
</TS>

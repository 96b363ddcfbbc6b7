import QtQuick

// Tells the phone onboarding below it which web layout width class it runs in (MobUi.webFrameOf finds it).
// Without one the steps take their phone layout; the tour shows two panels under the large class.
Item {
    objectName: "mobWebFrame"
    enum WebLayout { Phone, Medium, Large }
    readonly property bool mobWebFrameMarker: true
    property int layout: MobWebFrame.Phone
}

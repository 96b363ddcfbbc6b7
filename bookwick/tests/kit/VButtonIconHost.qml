import QtQuick
import Velmora

// Two icon buttons over a look whose icon names its own mark: one names none, one names its own.
Item {
    width: 200
    height: 100
    VButtonLook {
        id: markLook
        icon: Component { Rectangle { objectName: "mark"; property string name: "more"; property real size; color: "black" } }
    }
    VButton { objectName: "unnamed"; x: 10; y: 10; role: VButton.Icon; look: markLook }
    VButton { objectName: "named"; x: 100; y: 10; role: VButton.Icon; look: markLook; iconName: "star" }
}

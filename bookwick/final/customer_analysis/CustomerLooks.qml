pragma Singleton
import QtQuick
import Velmora.QbKit

// The customer screens' marks for the kit button, made outside any bound file so the button can make them:
// `VButtonLook { icon: CustomerLooks.glyph }` draws the kit glyph the button's iconName names.
QtObject {
    readonly property Component glyph: Component {
        QbGlyph {
            property string name
            kind: name || "calendar"
        }
    }
}

import QtQuick
import Velmora

// A view's header or footer from a component bound to its file (`pragma ComponentBehavior: Bound`): on this Qt
// a ListView cannot make a bound component, so the view makes this part's own component, and it makes the bound
// one in the context it was declared in, as wide as the view.
//   ViewPart { id: head; sourceComponent: Component { Column { ... } } }   ListView { header: head.component }
QtObject {
    id: part
    property Component sourceComponent
    readonly property Component component: Component {
        BoundLoader {
            width: ListView.view ? ListView.view.width : implicitWidth
            sourceComponent: part.sourceComponent
        }
    }
}

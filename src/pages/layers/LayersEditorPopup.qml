// The layers editor: the command panel (wide: title, add, duplicate, merge,
// the layer menu and the narrow switch; narrow: add, the layer menu and the
// wide switch), the list of layer rows, the page colour and its visibility,
// and the delete button below.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
// The controllers' types, by name: the page's own file would hide an unqualified one.
import Tamborelle as Pages

Item {
    id: root
    required property Pages.LayersEditorPopup page
    objectName: "LayersEditorPopup"
    implicitWidth: border.width
    implicitHeight: border.height
    TContainer {
        id: border
        el: root.page.LayersBorder
        spacing: 6
        TContainer {
            el: root.page.LayersCommandPanel
            spacing: 4
            TText {
                el: root.page.LayersTitleText
                font.bold: true
            }
            TContainer {
                el: root.page.ExpandedPanelA
                Row {
                    spacing: 4
                    // The three share the wide editor's 280: none runs past its edge.
                    TButton {
                        el: root.page.AddLayerButton
                        width: 90
                        leftPadding: 4
                        rightPadding: 4
                    }
                    TButton {
                        el: root.page.DuplicateLayerButton
                        width: 90
                        leftPadding: 4
                        rightPadding: 4
                    }
                    TButton {
                        el: root.page.MergeMenuButton
                        width: 90
                        leftPadding: 4
                        rightPadding: 4
                        TFlyout {
                            el: root.page.MergeMenuFlyout
                            y: 40
                            Column {
                                TMenuItem {
                                    el: root.page.MergeUpMenuItem
                                }
                                TMenuItem {
                                    el: root.page.MergeDownMenuItem
                                }
                                TMenuItem {
                                    el: root.page.MergeVisibleMenuItem
                                }
                            }
                        }
                    }
                }
                Row {
                    spacing: 4
                    TButton {
                        el: root.page.ExpandedLayerMenuButton
                        TFlyout {
                            el: root.page.ExpandedLayerMenu
                            y: 40
                            Column {
                                TMenuItem {
                                    el: root.page.ExpandedAddMenuItem
                                }
                                TMenuItem {
                                    el: root.page.ExpandedDuplicateMenuItem
                                }
                                TMenuItem {
                                    el: root.page.ExpandedMergeUpMenuItem
                                }
                                TMenuItem {
                                    el: root.page.ExpandedMergeDownMenuItem
                                }
                                TMenuItem {
                                    el: root.page.ExpandedMergeVisibleMenuItem
                                }
                                TMenuItem {
                                    el: root.page.ExpandedDeleteMenuItem
                                }
                            }
                        }
                    }
                    TButton {
                        el: root.page.CollapseButton
                    }
                }
            }
            TContainer {
                el: root.page.CompactPanelA
                Row {
                    spacing: 2
                    TButton {
                        el: root.page.CompactAddLayerButton
                        width: 36
                    }
                    TButton {
                        el: root.page.CompactLayerMenuButton
                        width: 36
                        TFlyout {
                            el: root.page.CompactLayerMenu
                            y: 40
                            Column {
                                TMenuItem {
                                    el: root.page.CompactAddMenuItem
                                }
                                TMenuItem {
                                    el: root.page.CompactDuplicateMenuItem
                                }
                                TMenuItem {
                                    el: root.page.CompactMergeUpMenuItem
                                }
                                TMenuItem {
                                    el: root.page.CompactMergeDownMenuItem
                                }
                                TMenuItem {
                                    el: root.page.CompactMergeVisibleMenuItem
                                }
                                TMenuItem {
                                    el: root.page.CompactDeleteMenuItem
                                }
                            }
                        }
                    }
                    TButton {
                        el: root.page.ExpandButton
                        width: 36
                    }
                }
            }
        }
        TContainer {
            el: root.page.LayersListRow
            TList {
                el: root.page.LayersListView
                width: root.page.PopupWidth
                height: root.page.LayersListRow.height
            }
        }
        Row {
            spacing: 4
            TButton {
                el: root.page.PageColorSwatch
                width: 40
                Rectangle {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    color: root.page.PageColorShown
                    border.color: "#808080"
                }
                TFlyout {
                    el: root.page.PageColorFlyout
                    x: -150
                    y: -260
                    Column {
                        spacing: 6
                        TColorPicker {
                            el: root.page.PageColorPicker
                        }
                        TToggleSwitch {
                            el: root.page.PageColorVisibilityToggle
                        }
                    }
                }
            }
            TButton {
                el: root.page.PageColorVisibilityButton
                palette.buttonText: root.page.PageColorVisibilityButton.foreground
            }
        }
        TContainer {
            el: root.page.ExpandedPanelB
            TButton {
                el: root.page.DeleteLayerButton
            }
        }
        TContainer {
            el: root.page.CompactPanelB
            TButton {
                el: root.page.CompactDeleteLayerButton
                width: 36
            }
        }
    }
}

//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// measures Table

class table_measures
{
  var id : Int = -1
  private var rowFound : Bool = false
  var r : Double = 0.0
  private var loaded_r : Double = 0.0
  var f : Double = 0.0
  private var loaded_f : Double = 0.0
  var d : Double = 0.0
  private var loaded_d : Double = 0.0
  var small : Int = 0
  private var loaded_small : Int = 0
  var big : Int = 0
  private var loaded_big : Int = 0
  var label : String = ""
  private var loaded_label : String = ""
  var note : String = ""
  private var loaded_note : String = ""

  init () {
    id = -1
    r = 0.0
    loaded_r = r
    f = 0.0
    loaded_f = f
    d = 0.0
    loaded_d = d
    small = 0
    loaded_small = small
    big = 0
    loaded_big = big
    label = ""
    loaded_label = label
    note = ""
    loaded_note = note
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, CASE typeof(r) WHEN 'real' THEN printf('%!.17g', r) ELSE r END, CASE typeof(f) WHEN 'real' THEN printf('%!.17g', f) ELSE f END, CASE typeof(d) WHEN 'real' THEN printf('%!.17g', d) ELSE d END, small, big, label, note From measures Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 8)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.r = 0.0
      self.f = 0.0
      self.d = 0.0
      self.small = 0
      self.big = 0
      self.label = ""
      self.note = ""
    } else {
      self.r = s[1].asDouble()
      self.f = s[2].asDouble()
      self.d = s[3].asDouble()
      self.small = s[4].asInteger()
      self.big = s[5].asInteger()
      self.label = s[6]
      self.note = s[7]
    }
    self.loaded_r = self.r
    self.loaded_f = self.f
    self.loaded_d = self.d
    self.loaded_small = self.small
    self.loaded_big = self.big
    self.loaded_label = self.label
    self.loaded_note = self.note
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, CASE typeof(r) WHEN 'real' THEN printf('%!.17g', r) ELSE r END, CASE typeof(f) WHEN 'real' THEN printf('%!.17g', f) ELSE f END, CASE typeof(d) WHEN 'real' THEN printf('%!.17g', d) ELSE d END, small, big, label, note From measures Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 8)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.r = 0.0
      self.f = 0.0
      self.d = 0.0
      self.small = 0
      self.big = 0
      self.label = ""
      self.note = ""
    } else {
      self.r = s[1].asDouble()
      self.f = s[2].asDouble()
      self.d = s[3].asDouble()
      self.small = s[4].asInteger()
      self.big = s[5].asInteger()
      self.label = s[6]
      self.note = s[7]
    }
    self.loaded_r = self.r
    self.loaded_f = self.f
    self.loaded_d = self.d
    self.loaded_small = self.small
    self.loaded_big = self.big
    self.loaded_label = self.label
    self.loaded_note = self.note
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      id = nextTableID(tableName: "measures", IDName: "id")
      var names = ["id"]
      var values = ["\(id)"]
      if r != loaded_r {
        names.append("r")
        values.append("\(r)")
      }
      if f != loaded_f {
        names.append("f")
        values.append("\(f)")
      }
      if d != loaded_d {
        names.append("d")
        values.append("\(d)")
      }
      if small != loaded_small {
        names.append("small")
        values.append("\(small)")
      }
      if big != loaded_big {
        names.append("big")
        values.append("\(big)")
      }
      if label != loaded_label {
        names.append("label")
        values.append("'\(label.replacingOccurrences(of: "'", with: "''"))'")
      }
      if note != loaded_note {
        names.append("note")
        values.append("'\(note.replacingOccurrences(of: "'", with: "''"))'")
      }
      let dbCommand = "insert into measures(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if r != loaded_r {
        sets.append("r = \(r)")
      }
      if f != loaded_f {
        sets.append("f = \(f)")
      }
      if d != loaded_d {
        sets.append("d = \(d)")
      }
      if small != loaded_small {
        sets.append("small = \(small)")
      }
      if big != loaded_big {
        sets.append("big = \(big)")
      }
      if label != loaded_label {
        sets.append("label = '\(label.replacingOccurrences(of: "'", with: "''"))'")
      }
      if note != loaded_note {
        sets.append("note = '\(note.replacingOccurrences(of: "'", with: "''"))'")
      }
      if !sets.isEmpty {
        let dbCommand = "update measures set \(sets.joined(separator: ", ")) where id = \(id);"
        updateDatabase(dbCommand)
      }
    }
    loaded_r = r
    loaded_f = f
    loaded_d = d
    loaded_small = small
    loaded_big = big
    loaded_label = label
    loaded_note = note
  }
}
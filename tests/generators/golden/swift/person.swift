//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// person Table

class table_person
{
  var id : Int = -1
  private var rowFound : Bool = false
  var name : String = ""
  private var loaded_name : String = ""
  var age : Int = 0
  private var loaded_age : Int = 0
  var score : Double = 0.0
  private var loaded_score : Double = 0.0
  var born : Date = Date()
  private var loaded_born : Date = Date()

  init () {
    id = -1
    name = ""
    loaded_name = name
    age = 0
    loaded_age = age
    score = 0.0
    loaded_score = score
    born = Date()
    loaded_born = born
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, name, age, CASE typeof(score) WHEN 'real' THEN printf('%!.17g', score) ELSE score END, born From person Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 5)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.name = ""
      self.age = 0
      self.score = 0.0
      self.born = Date()
    } else {
      self.name = s[1]
      self.age = s[2].asInteger()
      self.score = s[3].asDouble()
      self.born = s[4].asSQLDate()
    }
    self.loaded_name = self.name
    self.loaded_age = self.age
    self.loaded_score = self.score
    self.loaded_born = self.born
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, name, age, CASE typeof(score) WHEN 'real' THEN printf('%!.17g', score) ELSE score END, born From person Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 5)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.name = ""
      self.age = 0
      self.score = 0.0
      self.born = Date()
    } else {
      self.name = s[1]
      self.age = s[2].asInteger()
      self.score = s[3].asDouble()
      self.born = s[4].asSQLDate()
    }
    self.loaded_name = self.name
    self.loaded_age = self.age
    self.loaded_score = self.score
    self.loaded_born = self.born
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      id = nextTableID(tableName: "person", IDName: "id")
      var names = ["id"]
      var values = ["\(id)"]
      if name != loaded_name {
        names.append("name")
        values.append("'\(name.replacingOccurrences(of: "'", with: "''"))'")
      }
      if age != loaded_age {
        names.append("age")
        values.append("\(age)")
      }
      if score != loaded_score {
        names.append("score")
        values.append("\(score)")
      }
      if born != loaded_born {
        names.append("born")
        values.append("'\(formatter.string(from: born))'")
      }
      let dbCommand = "insert into person(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if name != loaded_name {
        sets.append("name = '\(name.replacingOccurrences(of: "'", with: "''"))'")
      }
      if age != loaded_age {
        sets.append("age = \(age)")
      }
      if score != loaded_score {
        sets.append("score = \(score)")
      }
      if born != loaded_born {
        sets.append("born = '\(formatter.string(from: born))'")
      }
      if !sets.isEmpty {
        let dbCommand = "update person set \(sets.joined(separator: ", ")) where id = \(id);"
        updateDatabase(dbCommand)
      }
    }
    loaded_name = name
    loaded_age = age
    loaded_score = score
    loaded_born = born
  }
}
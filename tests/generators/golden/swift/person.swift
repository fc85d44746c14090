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
  var name : String = ""
  var age : Int = 0
  var score : Double = 0.0
  var born : Date = Date()

  init () {
    id = -1
    name = ""
    age = 0
    score = 0.0
    born = Date()
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, name, age, score, born From person Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 5)
    let s = rows[0]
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
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, name, age, score, born From person Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 5)
    let s = rows[0]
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
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if id == -1 {
      id = nextTableID(tableName: "person", IDName: "id")
      let dbCommand = "insert into person(id, name, age, score, born) values (\(id), '\(name.replacingOccurrences(of: "'", with: "''"))', \(age), \(score), '\(formatter.string(from: born))');"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update person set name = '\(name.replacingOccurrences(of: "'", with: "''"))', age = \(age), score = \(score), born = '\(formatter.string(from: born))' where id = \(id);"
      updateDatabase(dbCommand)
    }
  }
}